// Date stripping for harvested log lines: the title door puts a date
// behind a caller's name (and sometimes behind an action), and the tally
// wants the bare name.
//
// The twelve date patterns are " 1/" to " 12/" (a blank, the month, a
// slash). The last pattern in that order whose first occurrence starts at
// character 5 or later is chosen; then, as long as the chosen pattern's
// first occurrence starts at character 5 or later, 79 characters (or the
// rest of the line) are deleted from there. A pattern at characters 1 to
// 4 is never taken for a date.
#pragma once

#include <string>
#include <string_view>

#include "update/line_classifier.h"

namespace tolvane {

// LINE with its dates stripped. Most lines hold no date, or one whose
// deletion reaches the line's end; for those the result is LINE or its
// beginning, and nothing is copied. Otherwise it is built in SCRATCH. The
// result lives as long as LINE's bytes and SCRATCH do.
std::string_view StripDates(std::string_view line, std::string& scratch);

// StripDates, and *KIND set to ClassifyLine of the stripped line, in one
// pass over LINE where the dates allow it (the counting's inner loop).
std::string_view StripDatesAndClassify(std::string_view line, std::string& scratch, LineKind* kind);

}  // namespace tolvane
