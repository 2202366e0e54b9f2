#include "store/setup_job.h"

#include "store/board_files.h"
#include "store/poster_record.h"
#include "store/totals_history.h"

namespace tolvane {

namespace {

// Whether the list's first record is a poster, not the sentinel.
bool HoldsPosters(File& file) {
  if (file.Size() < PosterRecord::kSize) return false;
  char end_flag = 0;
  file.ReadExactly(PosterRecord::kEndFlagOffset, &end_flag, 1);
  return end_flag == 0;
}

}  // namespace

void CreatePostCountFile(FileSystem& files, Clock& clock, Console& console) {
  if (files.Exists(kPostCountName)) {
    std::unique_ptr<File> old = files.Open(kPostCountName, OpenMode::kRead);
    // After the open, whose look at the file the check then uses: a name
    // added since the run started is seen.
    RefuseToReplaceHardLinked(files, kPostCountName);
    if (HoldsPosters(*old)) KeepTotalsCopy(files, clock, console, *old);
  }
  // The new file replaces the old one in one step, so a stop leaves the
  // old totals or the empty list, never no file at all.
  files.ReplaceFile(kPostCountName, kSentinelRecord.Encode());
  console.WriteLine("Creating Tolvane.Dat");
  console.WriteLine("Setup complete. Run Tolvane /C for configuration");
}

}  // namespace tolvane
