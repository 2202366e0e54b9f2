// The setup job (/S): a new, empty TOLVANE.DAT holding the sentinel alone.
// A TOLVANE.DAT that holds posters is kept in the history folder first
// (totals_history.h).
#pragma once

#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

void CreatePostCountFile(Platform& platform, RunState& run);

}  // namespace tolvane
