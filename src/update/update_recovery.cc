#include "update/update_recovery.h"

#include "update/log_intake.h"
#include "update/log_replacement.h"
#include "update/update_journal.h"

namespace tolvane {

void RecoverUnfinishedUpdate(Platform& platform, RunState& /*run*/) {
  FileSystem& files = platform.files;
  const std::optional<FileFacts> found = files.Facts(kJournalName, false);
  // A run writes its journal as a new file, never a link: a link under the
  // name was planted, and is neither read nor followed.
  if (found && found->is_link) {
    files.Remove(kJournalName);
  } else if (found) {
    {
      std::unique_ptr<File> journal = files.Open(kJournalName, OpenMode::kRead);
      if (auto entries = ReadJournal(*journal)) ApplyJournal(files, *journal, *entries);
    }
    files.Remove(kJournalName);
    files.SyncDirectory("");
  }
  const std::string scratch = LogScratchOf(files, kLogName);
  if (files.Facts(scratch, false)) files.Remove(scratch);
}

}  // namespace tolvane
