// The reset job (/R, and the day counter's automatic reset): every total
// of TOLVANE.DAT back to 0, names and order kept, DayCounter set to 1.
#pragma once

#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

void ResetTotals(Platform& platform, RunState& run);

}  // namespace tolvane
