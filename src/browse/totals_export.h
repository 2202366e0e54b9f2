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
// The rows are written as they are made, from the list as the readers
// hold it (store/poster_list.h): the ranking is a counting sort on the
// 16-bit counts, which keeps the list order of equal counts and costs 4
// bytes a ranked poster beside the list.
//
// Failures: a missing list stops with DOS error 2, a list without a
// sentinel with 100 once the read passes its end, as the browser does; a
// SYSOP.DAT that exists but cannot be read stops with its error.
#pragma once

#include <array>
#include <string>

#include "browse/export_formats.h"
#include "platform/data_output.h"
#include "platform/file_system.h"
#include "store/poster_list.h"

namespace tolvane {

// Writes the export of LIST, with the excluded names of SYSOP.DAT, to
// OUT. LIST reaches its end.
void WriteExport(const PosterList& list, const std::array<std::string, 5>& excluded_names,
                 ExportFormat format, DataOutput& out);

// The excluded names of SYSOP.DAT; five empty names without one.
std::array<std::string, 5> ReadExcludedNames(FileSystem& files);

// Writes the export of LIST, stopping for a list without its end first,
// with the excluded names of SYSOP.DAT, to OUT.
void ExportList(FileSystem& files, const PosterList& list, ExportFormat format, DataOutput& out);

}  // namespace tolvane
