/*
 * Ranks a poster list in memory and writes it through an ExportWriter, the ranked posters first
 * and the others after them. ExportList reads the excluded names and passes them to WriteExport,
 * which walks the list three times: to count, to place and to write the unranked. All three walks
 * must judge a poster by the same rule, or places would be left unfilled or overrun.
 */
#include "browse/totals_export.h"

#include <limits>
#include <memory>
#include <vector>

#include "display/poster_ranking.h"
#include "platform/record_file.h"
#include "store/board_files.h"
#include "store/settings_file.h"
#include "store/settings_record.h"

namespace tolvane {

void WriteExport(const PosterList& list, const std::array<std::string, 5>& excluded_names,
                 ExportFormat format, DataOutput& out) {
  using Poster = PosterList::Poster;
  using Place = PosterList::Place;
  // The Top-10's own rule, so the export ranks as the display files do.
  const PosterRanking ranking(excluded_names);
  // The test for at least 1 also keeps zero and negative counts from being used as an index into
  // slot.
  const auto ranked = [&](const Poster& poster) {
    return poster.count >= 1 && !ranking.Excludes(poster.name);
  };

  // Counting sort: the slots of each count follow those of every higher
  // count, and the posters of one count fill theirs in list order.
  std::vector<uint32_t> slot(size_t{std::numeric_limits<int16_t>::max()} + 1, 0);
  uint32_t ranked_posters = 0;
  list.ForEach([&](Place, const Poster& poster) {
    if (ranked(poster)) {
      ++slot[static_cast<size_t>(poster.count)];
      ++ranked_posters;
    }
    return true;
  });
  // Turns the tallies into start positions, highest count first. For counts 5, 9, 5 the tallies
  // slot[9]=1 and slot[5]=2 become the starts 0 and 1.
  uint32_t next = 0;
  for (size_t count = slot.size() - 1; count >= 1; --count) {
    const uint32_t posters = slot[count];
    slot[count] = next;
    next += posters;
  }
  std::vector<Place> order(ranked_posters);
  list.ForEach([&](Place place, const Poster& poster) {
    // The increment moves the start on for the next poster of that count: 5, 9, 5 go to places 1,
    // 0 and 2.
    if (ranked(poster)) order[slot[static_cast<size_t>(poster.count)]++] = place;
    return true;
  });

  ExportWriter writer(out, format);
  int rank = 0;
  for (const Place place : order) {
    const Poster poster = list.At(place);
    // Posters with equal counts still get different ranks, one after another.
    writer.Add(++rank, poster.name, poster.count, false);
  }
  list.ForEach([&](Place, const Poster& poster) {
    if (!ranked(poster)) writer.Add(0, poster.name, poster.count, ranking.Excludes(poster.name));
    return true;
  });
  writer.Finish();
}

std::array<std::string, 5> ReadExcludedNames(FileSystem& files) {
  std::unique_ptr<File> file = files.OpenIfThere(kSettingsNameJobs, OpenMode::kRead);
  if (!file) return {};
  RecordFile settings(std::move(file), SettingsRecord::kSize);
  return SettingsRecord::Decode(settings.Read()).ExcludedNames();
}

void ExportList(FileSystem& files, const PosterList& list, ExportFormat format, DataOutput& out) {
  // Comes before the writer exists, so a list without its end puts nothing into OUT.
  if (!list.reaches_end()) list.StopPastEnd();
  WriteExport(list, ReadExcludedNames(files), format, out);
}

}  // namespace tolvane
