// One run at a time per board: the jobs that change the board's files
// take an exclusive lock on TOLVANE.LCK in the board directory and keep it
// until the program ends. A second run waits a bounded time, saying so on
// stderr as the wait begins, then ends with a clear message, having
// changed nothing. The lock of a process that has ended is free again.
// The configuration program takes it for each store alone.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/job_outcome.h"
#include "platform/program_stop.h"
#include "store/settings_file.h"

namespace tolvane {

inline constexpr int kBoardLockWaitMilliseconds = 60 * 1000;
inline constexpr int kBoardBusyExitCode = dos::kLockViolation;

class BoardLock {
 public:
  // Takes the lock, waiting up to kBoardLockWaitMilliseconds while another
  // run holds it; false when that run still holds it then. A wait begins
  // with kBoardLockWaitReport reported on CONSOLE. Any other failure
  // (TOLVANE.LCK a link, say) stops with the run-time error report.
  bool Take(FileSystem& files, Clock& clock, Console& console);
  // The same for a run that only reads the board, which may go without
  // the lock when this user may not open TOLVANE.LCK at all (kMayNotOpen:
  // permission denied, not a link).
  enum class Taken { kYes, kBusy, kMayNotOpen };
  Taken TakeToRead(FileSystem& files, Clock& clock, Console& console);
  bool held() const { return lock_ != nullptr; }
  void Release() { lock_.reset(); }

 private:
  Taken Wait(FileSystem& files, Clock& clock, Console& console, bool may_go_without);

  std::unique_ptr<FileLock> lock_;
};

// The line for stderr as a wait for the lock begins.
extern const char* const kBoardLockWaitReport;

// The end of a run that found the board busy: exit code 33 and its line
// for stderr.
JobOutcome BoardBusy();

// The configuration program's lock: LOCK, the one the front end holds for
// the run, taken for each store and let go after it; when an earlier job
// of the command line holds it already, the store is made under that
// hold (a second lock of the file in one process would wait for itself).
// A store that finds the board busy for the whole wait stops the program
// with exit code 33, that store not made.
class LockForEachStore : public StoreLock {
 public:
  // Everything given must outlive the object.
  LockForEachStore(BoardLock& lock, FileSystem& files, Clock& clock, Console& console)
      : lock_(lock), files_(files), clock_(clock), console_(console) {}
  void Hold(const std::function<void()>& store) override;

 private:
  BoardLock& lock_;
  FileSystem& files_;
  Clock& clock_;
  Console& console_;
};

}  // namespace tolvane
