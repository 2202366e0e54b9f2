#include "update/update_recovery.h"

#include "update/log_replacement.h"
#include "update/update_journal.h"

namespace tolvane {

void RecoverUnfinishedUpdate(Platform& platform, RunState& /*run*/) {
  FileSystem& files = platform.files;
  if (files.Exists(kJournalName)) {
    {
      std::unique_ptr<File> journal = files.Open(kJournalName, OpenMode::kRead);
      if (auto entries = ReadJournal(*journal)) {
        ApplyJournal(files, *journal, *entries, JournalState::kLeftByAStop);
      }
    }
    files.Remove(kJournalName);
    files.SyncDirectory("");
  }
  if (files.Exists(kLogScratchName)) files.Remove(kLogScratchName);
}

}  // namespace tolvane
