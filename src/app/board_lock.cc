#include "app/board_lock.h"

#include "platform/program_stop.h"

namespace tolvane {

namespace {
constexpr int kRetryMilliseconds = 100;
}

bool LockBoard(FileSystem& files, Clock& clock, RunState& run) {
  if (run.board_lock) return false;
  const long long deadline = clock.NowMilliseconds() + kBoardLockWaitMilliseconds;
  for (;;) {
    run.board_lock = files.TryLock(kBoardLockName);
    if (run.board_lock) return true;
    if (clock.NowMilliseconds() >= deadline) {
      throw ProgramStop::WithMessage(
          kBoardBusyExitCode, "tolvane: another Tolvane run is working on this board (" +
                                  std::string(kBoardLockName) +
                                  " is locked); gave up after 60 seconds, nothing was changed");
    }
    clock.Sleep(kRetryMilliseconds);
  }
}

}  // namespace tolvane
