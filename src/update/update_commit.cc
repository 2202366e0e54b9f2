#include "update/update_commit.h"

#include <string_view>

#include "update/update_journal.h"

namespace tolvane {

void CommitUpdate(FileSystem& files, const PosterIndex& posters, File& log,
                  const MarkerMove& move) {
  const auto changes = posters.Changes();
  if (changes.empty() && move.kind == MarkerMove::Kind::kNone) return;
  std::unique_ptr<File> journal = files.Open(kJournalName, OpenMode::kCreate);
  JournalWriter writer(*journal);
  switch (move.kind) {
    case MarkerMove::Kind::kNone:
      break;
    case MarkerMove::Kind::kInPlace:
      writer.AddMarkerMove(move.marker, log, move.marker + kEndMarkerLine.size(), move.harvest_end);
      break;
    case MarkerMove::Kind::kReplace:
      writer.AddLogReplacement(move.scratch_length, move.copied_to);
      break;
  }
  for (auto [offset, length] : changes) {
    writer.AddPostCountBytes(offset, posters.Bytes(offset, length));
  }
  writer.Finish();
  files.SyncDirectory("");
  ApplyJournal(files, *journal, writer.entries());
  journal.reset();
  files.Remove(kJournalName);
  files.SyncDirectory("");
}

}  // namespace tolvane
