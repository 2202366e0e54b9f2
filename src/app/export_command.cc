#include "app/export_command.h"

#include "app/board_lock.h"
#include "browse/totals_export.h"
#include "store/board_files.h"
#include "update/update_recovery.h"

namespace tolvane {

JobOutcome RunExport(Platform& platform, DataOutput& out, const CommandLine& command_line) {
  // Outside a board (no TOLVANE.DAT) no lock file is made: the export
  // stops at the file it cannot open.
  if (!command_line.export_from && platform.files.Exists(kPostCountName)) {
    BoardLock lock;
    if (!lock.Take(platform.files, platform.clock, platform.console)) return BoardBusy();
    RecoverUnfinishedUpdate(platform.files);
  }
  // The command line lets only the names ExportFormatNamed knows through.
  ExportTotals(platform.files, out, *ExportFormatNamed(*command_line.export_format),
               command_line.export_from.value_or(kPostCountName));
  return JobOutcome::EndProgram(0);
}

}  // namespace tolvane
