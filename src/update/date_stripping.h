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

namespace tolvane {

// Strips the dates from LINE in place.
void StripDates(std::string& line);

}  // namespace tolvane
