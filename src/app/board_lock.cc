#include "app/board_lock.h"

#include <string>

#include "platform/program_stop.h"
#include "store/board_files.h"

namespace tolvane {

namespace {
constexpr int kRetryMilliseconds = 100;
// The busy message gives the wait in whole seconds.
static_assert(kBoardLockWaitMilliseconds % 1000 == 0);
}  // namespace

bool BoardLock::Take(FileSystem& files, Clock& clock) {
  const long long deadline = clock.NowMilliseconds() + kBoardLockWaitMilliseconds;
  for (;;) {
    const int error = files.TryLock(kBoardLockName, &lock_);
    if (error == 0) return true;
    if (error != dos::kLockViolation) {
      const std::optional<FileFacts> facts = files.Facts(kBoardLockName, false);
      const bool is_link = facts && facts->is_link;
      throw ProgramStop::RuntimeError(error, std::string("locking ") + kBoardLockName +
                                                 (is_link ? " (it is a link; only a file will do)"
                                                          : files.NotAFile(kBoardLockName)));
    }
    if (clock.NowMilliseconds() >= deadline) return false;
    clock.Sleep(kRetryMilliseconds);
  }
}

JobOutcome BoardBusy() {
  return JobOutcome::EndProgram(kBoardBusyExitCode,
                                "tolvane: another Tolvane run is working on this board (" +
                                    std::string(kBoardLockName) + " is locked); gave up after " +
                                    std::to_string(kBoardLockWaitMilliseconds / 1000) +
                                    " seconds, nothing was changed");
}

}  // namespace tolvane
