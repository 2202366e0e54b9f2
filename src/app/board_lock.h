// One run at a time per board: the jobs that change the board's files
// take an exclusive lock on TOLVANE.LCK in the board directory and keep it
// until the program ends. A second run waits a bounded time, then ends
// with a clear message, having changed nothing. The lock of a process
// that has ended is free again.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/job_outcome.h"
#include "platform/program_stop.h"

namespace tolvane {

inline constexpr int kBoardLockWaitMilliseconds = 60 * 1000;
inline constexpr int kBoardBusyExitCode = dos::kLockViolation;

class BoardLock {
 public:
  // Takes the lock, waiting up to kBoardLockWaitMilliseconds while another
  // run holds it; false when that run still holds it then. Any other
  // failure (TOLVANE.LCK a link, say) stops with the run-time error
  // report.
  bool Take(FileSystem& files, Clock& clock);
  // The same for a run that only reads the board, which may go without
  // the lock when this user may not open TOLVANE.LCK at all (kMayNotOpen:
  // permission denied, not a link).
  enum class Taken { kYes, kBusy, kMayNotOpen };
  Taken TakeToRead(FileSystem& files, Clock& clock);
  bool held() const { return lock_ != nullptr; }
  void Release() { lock_.reset(); }

 private:
  Taken Wait(FileSystem& files, Clock& clock, bool may_go_without);

  std::unique_ptr<FileLock> lock_;
};

// The end of a run that found the board busy: exit code 33 and its line
// for stderr.
JobOutcome BoardBusy();

}  // namespace tolvane
