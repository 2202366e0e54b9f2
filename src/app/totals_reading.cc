#include "app/totals_reading.h"

#include "platform/program_stop.h"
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
  // Outside a board no lock file is made: the read ends as the open of a
  // missing list does.
  if (!files.Exists(kPostCountName)) {
    throw ProgramStop::RuntimeError(dos::kFileNotFound, std::string("opening ") + kPostCountName);
  }
  switch (lock.TakeToRead(files, platform.clock, platform.console)) {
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
