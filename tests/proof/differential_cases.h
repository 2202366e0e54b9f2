// Generated boards for the differential check: each case is a MOTLEY.LOG,
// a TOLVANE.DAT and a SYSOP.DAT drawn from a random start value, full of
// the awkward inputs the counting rules have to get right: names that
// contain "add" or "read", dates at positions 1 to 4, lines over 255
// characters, names that differ only in case or blanks, action lines
// before the first name, several markers and "»text" lines, unmarked and
// empty logs, odd line ends, existing posters with stale records behind
// the sentinel and totals near the 16-bit limits, and day counters that
// make a reset due.
#pragma once

#include <cstdint>
#include <string>

#include "proof/update_model.h"

namespace tolvane::proof {

struct DifferentialCase {
  BoardImage board;
  bool with_display = false;  // DisplayExt ".ANS": the display chain runs too
};

// Case number INDEX of the series that begins at START; TODAY is the date
// the run will see, so that some cases fall on it and others do not.
DifferentialCase MakeDifferentialCase(uint64_t start, uint64_t index, const std::string& today);

}  // namespace tolvane::proof
