// The reset job (/R, and the day counter's automatic reset): every total
// of TOLVANE.DAT back to 0, names and order kept, DayCounter set to 1.
// The standing file is kept in the history folder first
// (totals_history.h).
#pragma once

#include <string>

#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

// RUN_DATE, when given (the day counter's automatic reset), is stored as
// LastRunDate together with the day counter of 1, in the same write: a
// stop right after the reset then cannot make the next run count the same
// date again.
void ResetTotals(Platform& platform, RunState& run, const std::string* run_date = nullptr);

}  // namespace tolvane
