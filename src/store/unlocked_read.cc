/*
 * Reads the list without a lock by looking twice: journal and file stamp are taken, the list is
 * read into a local, and both are looked at again. The list is handed over only when nothing
 * moved; otherwise the loop sleeps and starts anew until the deadline, with *LIST untouched.
 */
#include "store/unlocked_read.h"

#include <optional>
#include <string>

#include "platform/program_stop.h"
#include "store/board_files.h"

namespace tolvane {

namespace {
constexpr int kRetryMilliseconds = 20;
}  // namespace

JobOutcome ReadListUnlocked(FileSystem& files, Clock& clock, ListEnd end, PosterList* list) {
  const long long deadline = clock.NowMilliseconds() + kUnlockedReadWaitMilliseconds;
  for (;;) {
    const long long start = clock.WallClockNanoseconds();
    bool journal = files.Stamp(kJournalName).has_value();
    if (!journal) {
      const std::optional<FileStamp> before = files.Stamp(kPostCountName);
      PosterList read = ReadPosterList(files, kPostCountName, end);
      const std::optional<FileStamp> after = files.Stamp(kPostCountName);
      journal = files.Stamp(kJournalName).has_value();
      // BEFORE is tested because two missing stamps also compare equal. A change 5 ms before START
      // is refused here; the next try, some 20 ms later, finds it old enough.
      if (!journal && before && before == after &&
          before->change_time_ns < start - kFileTimeGranularityNanoseconds) {
        *list = std::move(read);
        return JobOutcome::GoOn();
      }
    }
    // Tested after the try, so one is made in any case. JOURNAL holds the last look and picks the
    // exit.
    if (clock.NowMilliseconds() >= deadline) {
      if (journal) {
        return JobOutcome::EndProgram(
            dos::kAccessDenied,
            "tolvane: a stopped update waits to be finished by a run of the board's owner");
      }
      return JobOutcome::EndProgram(
          dos::kLockViolation,
          std::string("tolvane: ") + kPostCountNameReset + " changed under every read for " +
              std::to_string(kUnlockedReadWaitMilliseconds / 1000) +
              " seconds (another run is working on it, or its change time lies ahead of the "
              "clock); nothing was changed");
    }
    clock.Sleep(kRetryMilliseconds);
  }
}

}  // namespace tolvane
