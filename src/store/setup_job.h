// The setup job (/S): a new, empty TOLVANE.DAT holding the sentinel alone.
#pragma once

#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

void CreatePostCountFile(Platform& platform, RunState& run);

}  // namespace tolvane
