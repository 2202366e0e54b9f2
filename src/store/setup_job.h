// The setup job (/S): a new, empty TOLVANE.DAT holding the sentinel alone.
// A TOLVANE.DAT that holds posters is kept in the history folder first
// (totals_history.h).
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace tolvane {

void CreatePostCountFile(FileSystem& files, Clock& clock, Console& console);

}  // namespace tolvane
