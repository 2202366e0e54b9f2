/*
 * Fills one fixed scratch file in the history folder, syncs it, and only then renames it to the
 * first dated name that is free. The folder is checked or made before anything is written. A
 * failed step leaves by a ProgramStop, so a caller that gets control back has its copy. The
 * cleanup of a stopped copy finds its file by the same scratch name.
 */
#include "store/totals_history.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/program_stop.h"

namespace tolvane {

namespace {

constexpr const char* kScratchName = "TOLVANE.$$$";

std::string InHistory(const std::string& name) { return JoinPath(kHistoryDirectory, name); }

void MakeHistoryDirectory(FileSystem& files) {
  const std::string refused = files.WhyRefused(kHistoryDirectory);
  if (!refused.empty()) {
    throw ProgramStop::RuntimeError(dos::kAccessDenied,
                                    std::string("opening ") + kHistoryDirectory + refused);
  }
  if (files.IsDirectory(kHistoryDirectory)) return;
  if (int error = files.TryMakeDirectory(kHistoryDirectory)) {
    throw ProgramStop::RuntimeError(error, std::string("making directory ") + kHistoryDirectory);
  }
  files.SyncDirectory("");
}

}  // namespace

// Month and day are padded: month 3, day 5 and n = 2 end in -03-05-2.DAT, n = 1 in -03-05.DAT.
std::string HistoryCopyName(const Date& date, int n) {
  char name[64];
  if (n > 1) {
    std::snprintf(name, sizeof name, "TOLVANE-%04d-%02d-%02d-%d.DAT", date.year, date.month,
                  date.day, n);
  } else {
    std::snprintf(name, sizeof name, "TOLVANE-%04d-%02d-%02d.DAT", date.year, date.month, date.day);
  }
  return InHistory(name);
}

void RemoveStaleHistoryScratch(FileSystem& files) {
  const std::string scratch = InHistory(kScratchName);
  if (files.Facts(scratch, false)) files.Remove(scratch);
}

void KeepTotalsCopy(FileSystem& files, Clock& clock, Console& console, File& totals) {
  MakeHistoryDirectory(files);
  const std::string scratch = InHistory(kScratchName);
  // Read once, so that the names tried below share one date even when midnight passes.
  const Date today = clock.Today();
  std::string kept;
  try {
    {
      // The inner block closes the copy before the rename.
      std::unique_ptr<File> copy = files.Open(scratch, OpenMode::kCreateNew);
      // No more open to others than the totals it keeps: a TOLVANE.DAT
      // that only its owner may read must not be read from history/.
      constexpr uint32_t kPermissionBits = 0777;
      // Set while the copy is still empty, so that no totals stand under a wider mode.
      if (const std::optional<FileFacts> facts = files.Facts(totals.name(), true)) {
        copy->ChangeMode(facts->mode & kPermissionBits);
      }
      CopyToEnd(totals, 0, *copy, 0);
      copy->Sync();
    }
    // The rename itself tells whether a name is taken, which leaves no gap between a check and the
    // move. With two copies of the day there, n = 1 and n = 2 give kFileExists and n = 3 is kept.
    for (int n = 1;; ++n) {
      const std::string name = HistoryCopyName(today, n);
      const int error = files.TryRenameNew(scratch, name);
      if (error == 0) {
        kept = name;
        break;
      }
      if (error != dos::kFileExists) {
        throw ProgramStop::RuntimeError(error, "renaming " + scratch + " to " + name);
      }
    }
  } catch (const ProgramStop&) {
    files.TryRemove(scratch);  // the stop being reported matters more
    throw;
  }
  files.SyncDirectory(kHistoryDirectory);
  console.Report("tolvane: the totals as they stood are kept in " + kept);
}

}  // namespace tolvane
