#include "update/update_commit.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_stop.h"
#include "update/log_replacement.h"
#include "update/update_journal.h"

namespace tolvane {

bool CommitUpdate(FileSystem& files, const PosterIndex& posters, File& log, const MarkerMove& move,
                  const std::function<void()>& note_marker) {
  const auto changes = posters.Changes();
  if (changes.empty() && move.kind == MarkerMove::Kind::kNone) {
    if (note_marker) note_marker();
    return false;
  }
  std::unique_ptr<File> journal;
  std::vector<JournalEntry> entries;
  std::vector<std::string> held;  // the changed bytes of TOLVANE.DAT, by entry
  try {
    journal = files.Open(kJournalName, OpenMode::kCreateNew);
    JournalWriter writer(*journal);
    switch (move.kind) {
      case MarkerMove::Kind::kNone:
        break;
      case MarkerMove::Kind::kInPlace:
        writer.AddMarkerMove(move.marker, log, move.marker + kEndMarkerLine.size(),
                             move.harvest_end, move.piece_entries);
        break;
      case MarkerMove::Kind::kReplace:
        writer.AddLogReplacement(move.scratch_length, move.copied_to);
        break;
    }
    // In pieces: the new posters of a first run can be most of the file.
    // A day's changes stay in memory as well, to be written from there
    // rather than read back from the journal.
    constexpr uint64_t kPiece = uint64_t{1} << 20;
    constexpr uint64_t kHeldAtMost = uint64_t{8} << 20;
    uint64_t total = 0;
    for (auto [offset, length] : changes) total += length;
    const bool holds = total <= kHeldAtMost;
    for (auto [offset, length] : changes) {
      for (uint64_t at = 0; at < length; at += kPiece) {
        std::string bytes = posters.Bytes(offset + at, std::min(kPiece, length - at));
        writer.AddPostCountBytes(offset + at, bytes);
        if (holds) {
          held.resize(writer.entries().size());
          held.back() = std::move(bytes);
        }
      }
    }
    writer.Finish();
    files.SyncDirectory("");
    entries = writer.entries();
  } catch (const ProgramStop&) {
    // Before the commit point nothing has changed, and what the run made
    // for the commit goes again: on a full disk it would keep the door
    // from appending to its log.
    if (journal) {
      journal.reset();
      files.TryRemove(kJournalName);
    }
    if (move.kind == MarkerMove::Kind::kReplace) files.TryRemove(LogScratchOf(files, kLogName));
    throw;
  }
  // The commit point: from here on a stop is finished by the next run.
  ApplyJournal(files, *journal, entries, JournalState::kJustWritten,
               held.empty() ? nullptr : &held);
  journal.reset();
  // Both files are synced: a note written now describes the log as it
  // stays. Should the run stop before the journal goes, recovery removes
  // the note again and the next run reads the whole log.
  if (note_marker) note_marker();
  // The removal reaches the disk with the directory's next sync. Should
  // the power go first, the next run finds the journal and applies it
  // once more, which changes nothing: every piece of the move is moved
  // already and the counts are those written.
  files.Remove(kJournalName);
  return true;
}

}  // namespace tolvane
