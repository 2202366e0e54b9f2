// The two forms of --export's rows.
//
// CSV (RFC 4180): the header row rank,name,count,excluded, then one row
// per poster, every line ended by CR LF; a field holding a comma or a
// double quote is quoted, with its double quotes doubled (a name's CR and
// LF arrive as glyphs, as below). A poster without a rank has an empty
// rank field.
//
// JSON: one array of objects {"rank", "name", "count", "excluded"}, one
// object a line; rank is null for a poster without a rank.
//
// Names are UTF-8: CP437 letters and symbols become their Unicode
// characters. A control byte (below 32, and 127), which a caller's name
// can carry from the log, is escaped in JSON (\u001b); in CSV, which has
// no escapes, it is written as the glyph the screens show for it, so the
// file holds no control character but its line ends.
#pragma once

#include <string>
#include <vector>

#include "browse/totals_export.h"

namespace tolvane {

std::string CsvOf(const std::vector<ExportRow>& rows);
std::string JsonOf(const std::vector<ExportRow>& rows);

}  // namespace tolvane
