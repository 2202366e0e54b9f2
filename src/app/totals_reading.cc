#include "app/totals_reading.h"

#include "store/board_files.h"
#include "store/unlocked_read.h"
#include "update/update_recovery.h"

namespace tolvane {

JobOutcome ReadTotals(Platform& platform, BoardLock& lock, ListEnd end, PosterList* list) {
  FileSystem& files = platform.files;
  if (lock.held()) {
    *list = ReadPosterList(files, kPostCountName, end);
    return JobOutcome::GoOn();
  }
  switch (lock.TakeToRead(files, platform.clock)) {
    case BoardLock::Taken::kBusy:
      return BoardBusy();
    case BoardLock::Taken::kMayNotOpen:
      return ReadListUnlocked(files, platform.clock, end, list);
    case BoardLock::Taken::kYes:
      break;
  }
  RecoverUnfinishedUpdate(files);
  *list = ReadPosterList(files, kPostCountName, end);
  lock.Release();
  return JobOutcome::GoOn();
}

}  // namespace tolvane
