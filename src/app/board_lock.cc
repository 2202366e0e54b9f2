/*
 * Gives one run at a time the board by polling for an exclusive file lock. Take and TakeToRead
 * both go through Wait, which returns an outcome for a busy board but throws ProgramStop for other
 * failures, save the one a reader may go without. The lock lives in the BoardLock until Release or
 * its destruction. LockForEachStore wraps a single store in that lock, and BoardBusy words the end
 * of a run that did not get it.
 */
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

const char* const kBoardLockWaitReport =
    "tolvane: another Tolvane run is working on this board (TOLVANE.LCK is locked); "
    "waiting up to 60 seconds for it";
static_assert(kBoardLockWaitMilliseconds == 60 * 1000, "the wait's line gives 60 seconds");

// Without may_go_without, Wait cannot return kMayNotOpen, so false here means busy and nothing
// else.
bool BoardLock::Take(FileSystem& files, Clock& clock, Console& console) {
  return Wait(files, clock, console, false) == Taken::kYes;
}

BoardLock::Taken BoardLock::TakeToRead(FileSystem& files, Clock& clock, Console& console) {
  return Wait(files, clock, console, true);
}

BoardLock::Taken BoardLock::Wait(FileSystem& files, Clock& clock, Console& console,
                                 bool may_go_without) {
  const long long deadline = clock.NowMilliseconds() + kBoardLockWaitMilliseconds;
  for (bool waiting = false;; waiting = true) {
    const int error = files.TryLock(kBoardLockName, &lock_);
    if (error == 0) return Taken::kYes;
    // Only a lock held elsewhere is worth another try; any other error ends the wait at once.
    if (error != dos::kLockViolation) {
      const std::optional<FileFacts> facts = files.Facts(kBoardLockName, false);
      const bool is_link = facts && facts->is_link;
      const std::string not_a_file = is_link ? "" : files.NotAFile(kBoardLockName);
      // A reader goes on unlocked only if access was denied to a plain file; a link or a non-file
      // still stops the program.
      if (may_go_without && error == dos::kAccessDenied && !is_link && not_a_file.empty()) {
        return Taken::kMayNotOpen;
      }
      throw ProgramStop::RuntimeError(
          error, std::string("locking ") + kBoardLockName +
                     (is_link ? " (it is a link; only a file will do)" : not_a_file));
    }
    // Checked after the try, so a lock let go during the last sleep is still taken.
    if (clock.NowMilliseconds() >= deadline) return Taken::kBusy;
    if (!waiting) console.Report(kBoardLockWaitReport);
    clock.Sleep(kRetryMilliseconds);
  }
}

void LockForEachStore::Hold(const std::function<void()>& store) {
  // The earlier holder keeps the lock: this path neither takes nor releases it.
  if (lock_.held()) {
    store();
    return;
  }
  if (!lock_.Take(files_, clock_, console_)) {
    throw ProgramStop::WithMessage(kBoardBusyExitCode,
                                   "tolvane: another Tolvane run is working on this board (" +
                                       std::string(kBoardLockName) + " is locked); gave up after " +
                                       std::to_string(kBoardLockWaitMilliseconds / 1000) +
                                       " seconds, the settings were not stored");
  }
  // Let go after the store, and after a store that stops the program too.
  struct Release {
    BoardLock& lock;
    ~Release() { lock.Release(); }
  } release{lock_};
  store();
}

// Returns the outcome where Hold throws. Its text says nothing was changed, so it suits only a run
// that has not yet written to the board.
JobOutcome BoardBusy() {
  return JobOutcome::EndProgram(kBoardBusyExitCode,
                                "tolvane: another Tolvane run is working on this board (" +
                                    std::string(kBoardLockName) + " is locked); gave up after " +
                                    std::to_string(kBoardLockWaitMilliseconds / 1000) +
                                    " seconds, nothing was changed");
}

}  // namespace tolvane
