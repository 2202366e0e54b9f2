#include "update/update_recovery.h"

#include "platform/program_stop.h"
#include "update/log_intake.h"
#include "update/log_replacement.h"
#include "update/marker_note.h"
#include "update/update_journal.h"

namespace tolvane {

namespace {

// A complete journal whose changes lie outside the files was not written
// for them: applied, it could write far behind a file's end or over what
// a sysop put in place since. It is kept for a look, and nothing else is
// touched, MOTLEY.NEW included.
[[noreturn]] void SetAside(FileSystem& files, const std::string& why) {
  files.Rename(kJournalName, kBadJournalName);
  files.SyncDirectory("");
  throw ProgramStop::WithMessage(dos::kInvalidData, std::string("tolvane: ") + kJournalName +
                                                        " does not fit the board's files (" + why +
                                                        "); it was not applied and is kept as " +
                                                        kBadJournalName +
                                                        ", and nothing else was changed");
}

}  // namespace

void RecoverUnfinishedUpdate(FileSystem& files) {
  const std::optional<FileFacts> found = files.Facts(kJournalName, false);
  // The note of a run that stopped may describe the log before its
  // commit or after it: the next run reads the whole log.
  if (found) RemoveMarkerNote(files);
  // A run writes its journal as a new file, never a link: a link under the
  // name was planted, and is neither read nor followed.
  if (found && found->is_link) {
    files.Remove(kJournalName);
  } else if (found) {
    {
      std::unique_ptr<File> journal = files.Open(kJournalName, OpenMode::kRead);
      if (auto entries = ReadJournal(*journal)) {
        if (std::optional<std::string> why = OutOfBounds(files, *journal, *entries)) {
          journal.reset();
          SetAside(files, *why);
        }
        ApplyJournal(files, *journal, *entries, JournalState::kLeftByAStop);
      }
    }
    files.Remove(kJournalName);
    files.SyncDirectory("");
  }
  const std::string scratch = LogScratchOf(files, kLogName);
  if (files.Facts(scratch, false)) files.Remove(scratch);
}

}  // namespace tolvane
