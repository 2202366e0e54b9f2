// The ranking step of the display chain: reads the transfer list trans.fer
// once, writes the ranking list sort.txt afresh (a list left behind by a
// run that stopped is replaced, never added to) and deletes the transfer
// list. Meanwhile the indicator is drawn its 500 times through the kit.
// Works in the current directory, the start directory of the update job,
// with the settings record as the update job loaded it last.
//
// Failures: an error left pending before the step, a missing or unreadable transfer list, a ranking
// list that cannot be written and a transfer list that cannot be deleted stop the program with the
// run-time error report.
#pragma once

#include "display/display_chain.h"
#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

inline constexpr const char* kTransferListName = "trans.fer";
inline constexpr const char* kRankingListName = "sort.txt";

void RankPosters(Platform& platform, RunState& run, KitOutput& kit);

}  // namespace tolvane
