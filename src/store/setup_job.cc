#include "store/setup_job.h"

#include "store/post_count_file.h"

namespace tolvane {

void CreatePostCountFile(Platform& platform, RunState& run) {
  // The new file replaces the old one in one step, so a stop leaves the
  // old totals or the empty list, never no file at all.
  run.sentinel.end_flag = 1;
  const std::string sentinel = run.sentinel.Encode();
  platform.files.ReplaceFile(kPostCountName, [&](File& file) { file.WriteAt(0, sentinel); });
  platform.console.WriteLine("Creating Tolvane.Dat");
  platform.console.WriteLine("Setup complete. Run Tolvane /C for configuration");
}

}  // namespace tolvane
