/*
 * Reads a poster list and the excluded names, ranks the posters and writes them out as one text.
 * ExportTotals drives the rest: the two readers feed ExportRows, and its rows go to the chosen
 * format. The output is written in one call after all reading is done, so a failed read leaves no
 * partial export.
 */
#include "browse/totals_export.h"

#include <memory>

#include "browse/export_formats.h"
#include "display/poster_ranking.h"
#include "platform/record_file.h"
#include "store/poster_record.h"
#include "store/settings_file.h"
#include "store/settings_record.h"

namespace tolvane {
std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  for (size_t i = 0; i < kExportFormatNames.size(); ++i) {
    // The match is exact: "csv" is found at index 0 and gives kCsv, while "CSV" gives nullopt.
    if (name == kExportFormatNames[i]) return static_cast<ExportFormat>(i);
  }
  return std::nullopt;
}

std::vector<ExportRow> ExportRows(const std::vector<ListedPoster>& list,
                                  const std::array<std::string, 5>& excluded_names) {
  // The Top-10's own ranking, so the export ranks as the display files do.
  const PosterRanking ranking(excluded_names);

  std::vector<ExportRow> rows;
  rows.reserve(list.size());
  // Marks the list places that already have a row, so that the second loop adds just the others.
  // With counts 5, 0, 9 and nobody excluded, the rows are 9 with rank 1, 5 with rank 2, then 0
  // without a rank.
  std::vector<bool> ranked(list.size(), false);
  const auto row_of = [&](size_t i, int rank) {
    return ExportRow{rank, list[i].name, list[i].count, ranking.Excludes(list[i].name)};
  };
  for (size_t i : RankedPlaces(list, ranking, list.size())) {
    ranked[i] = true;
    // The rank is the number of rows so far plus one, which holds only because the ranked rows are
    // added first.
    rows.push_back(row_of(i, static_cast<int>(rows.size()) + 1));
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (!ranked[i]) rows.push_back(row_of(i, 0));
  }
  return rows;
}

std::vector<ListedPoster> ReadPosterList(FileSystem& files, const std::string& list_name) {
  RecordFile file(files.Open(list_name, OpenMode::kRead), PosterRecord::kSize);
  std::vector<ListedPoster> list;
  for (;;) {
    const PosterRecord record = PosterRecord::Decode(file.Read());
    if (record.IsSentinel()) return list;
    list.push_back({record.name.value(), record.post_count});
  }
}

std::array<std::string, 5> ReadExcludedNames(FileSystem& files) {
  std::unique_ptr<File> file = files.OpenIfThere(kSettingsNameJobs, OpenMode::kRead);
  if (!file) return {};
  RecordFile settings(std::move(file), SettingsRecord::kSize);
  return SettingsRecord::Decode(settings.Read()).ExcludedNames();
}

void ExportTotals(FileSystem& files, DataOutput& out, ExportFormat format,
                  const std::string& list_name) {
  const std::vector<ExportRow> rows =
      ExportRows(ReadPosterList(files, list_name), ReadExcludedNames(files));
  out.Write(format == ExportFormat::kCsv ? CsvOf(rows) : JsonOf(rows));
}

}  // namespace tolvane
