// Copies of TOLVANE.DAT kept before a job clears it: the setup job's new
// list and the resets keep the standing file in the board's history folder
// first, so a slip or a period's end never loses the totals.
#pragma once

namespace tolvane {

inline constexpr const char* kHistoryDirectory = "history";

}  // namespace tolvane
