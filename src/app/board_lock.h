// One run at a time per board: the jobs that change the board's files
// take an exclusive lock on TOLVANE.LCK in the board directory and keep it
// until the program ends. A second run waits a bounded time, then stops
// with a clear message, having changed nothing. The lock of a process
// that has ended is free again.
#pragma once

#include "platform/platform.h"
#include "store/board_files.h"
#include "store/run_state.h"

namespace tolvane {

inline constexpr int kBoardLockWaitMilliseconds = 60 * 1000;
inline constexpr int kBoardBusyExitCode = 33;  // DOS "lock violation"

// Takes the lock unless the run already holds it. Returns true when this
// call took it.
bool LockBoard(FileSystem& files, Clock& clock, RunState& run);

}  // namespace tolvane
