// --export: the stored totals as CSV or JSON on standard output, for a
// spreadsheet or a web page. Reads TOLVANE.DAT, or a kept copy of a past
// period, and SYSOP.DAT for the excluded names; changes nothing.
//
// Rows: the posters that the Top-10 ranks, in its order (highest count
// first, ties in list order; the display chain's ranking), with rank 1,
// 2, ...; then every other listed poster (a count of 0, or an excluded
// name) in list order, without a rank. A poster is excluded when an
// excluded name of SYSOP.DAT begins its name, as the ranking judges it;
// without a SYSOP.DAT nobody is.
//
// Failures: a missing list stops with DOS error 2, a list without a
// sentinel with 100 once the read passes its end, as the browser does; a
// SYSOP.DAT that exists but cannot be read stops with its error.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_output.h"
#include "platform/file_system.h"
#include "store/poster_record.h"

namespace tolvane {

enum class ExportFormat { kCsv, kJson };

// The --export values, in the order of ExportFormat.
inline constexpr std::array<std::string_view, 2> kExportFormatNames = {"csv", "json"};
// The format of an --export value (kExportFormatNames); nullopt for
// anything else.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

struct ExportRow {
  int rank = 0;      // 0 for a poster the Top-10 does not rank
  std::string name;  // CP437
  int count = 0;
  bool excluded = false;
};

// The rows of the export for LIST, in list order, with the excluded names.
std::vector<ExportRow> ExportRows(const std::vector<ListedPoster>& list,
                                  const std::array<std::string, 5>& excluded_names);

// The posters of the list in LIST_NAME, up to its sentinel.
std::vector<ListedPoster> ReadPosterList(FileSystem& files, const std::string& list_name);

// The excluded names of SYSOP.DAT; five empty names without one.
std::array<std::string, 5> ReadExcludedNames(FileSystem& files);

// Writes the export of the list in LIST_NAME to OUT.
void ExportTotals(FileSystem& files, DataOutput& out, ExportFormat format,
                  const std::string& list_name);

}  // namespace tolvane
