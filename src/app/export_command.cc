#include "app/export_command.h"

#include "app/board_lock.h"
#include "store/post_count_file.h"
#include "update/update_recovery.h"

namespace tolvane {

void RunExport(Platform& platform, RunState& run, DataOutput& out, ExportFormat format,
               const std::optional<std::string>& from) {
  if (!from) {
    const bool took_lock = LockBoard(platform.files, platform.clock, run);
    RecoverUnfinishedUpdate(platform, run);
    if (took_lock) run.board_lock.reset();
  }
  ExportTotals(platform.files, out, format, from.value_or(kPostCountName));
}

}  // namespace tolvane
