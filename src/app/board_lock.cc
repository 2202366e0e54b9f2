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
  return Wait(files, clock, false) == Taken::kYes;
}

BoardLock::Taken BoardLock::TakeToRead(FileSystem& files, Clock& clock) {
  return Wait(files, clock, true);
}

BoardLock::Taken BoardLock::Wait(FileSystem& files, Clock& clock, bool may_go_without) {
  const long long deadline = clock.NowMilliseconds() + kBoardLockWaitMilliseconds;
  for (;;) {
    const int error = files.TryLock(kBoardLockName, &lock_);
    if (error == 0) return Taken::kYes;
    if (error != dos::kLockViolation) {
      const std::optional<FileFacts> facts = files.Facts(kBoardLockName, false);
      const bool is_link = facts && facts->is_link;
      const std::string not_a_file = is_link ? "" : files.NotAFile(kBoardLockName);
      if (may_go_without && error == dos::kAccessDenied && !is_link && not_a_file.empty()) {
        return Taken::kMayNotOpen;
      }
      throw ProgramStop::RuntimeError(
          error, std::string("locking ") + kBoardLockName +
                     (is_link ? " (it is a link; only a file will do)" : not_a_file));
    }
    if (clock.NowMilliseconds() >= deadline) return Taken::kBusy;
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
