#include "store/setup_job.h"

#include "store/post_count_file.h"
#include "store/totals_history.h"

namespace tolvane {

namespace {

// Whether the list's first record is a poster, not the sentinel.
bool HoldsPosters(File& file) {
  if (file.Size() < PosterRecord::kSize) return false;
  char end_flag = 0;
  file.ReadExactly(PosterRecord::kSize - 1, &end_flag, 1);
  return end_flag == 0;
}

}  // namespace

void CreatePostCountFile(Platform& platform, RunState& run) {
  if (platform.files.Exists(kPostCountName)) {
    std::unique_ptr<File> old = platform.files.Open(kPostCountName, OpenMode::kRead);
    if (HoldsPosters(*old)) KeepTotalsCopy(platform.files, platform.clock, *old);
  }
  // The new file replaces the old one in one step, so a stop leaves the
  // old totals or the empty list, never no file at all.
  run.sentinel.end_flag = 1;
  const std::string sentinel = run.sentinel.Encode();
  platform.files.ReplaceFile(kPostCountName, [&](File& file) { file.WriteAt(0, sentinel); });
  platform.console.WriteLine("Creating Tolvane.Dat");
  platform.console.WriteLine("Setup complete. Run Tolvane /C for configuration");
}

}  // namespace tolvane
