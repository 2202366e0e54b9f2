/*
 * Fills one list, either straight from the file named by --from or from the board's totals through
 * ReadTotals, and hands it to ExportList in the chosen format.
 */
#include "app/export_command.h"

#include "app/board_lock.h"
#include "app/totals_reading.h"
#include "browse/totals_export.h"

namespace tolvane {

JobOutcome RunExport(Platform& platform, DataOutput& out, const CommandLine& command_line) {
  // The command line lets only the names ExportFormatNamed knows through.
  const ExportFormat format = *ExportFormatNamed(*command_line.export_format);
  PosterList list;
  if (command_line.export_from) {
    list = ReadPosterList(platform.files, *command_line.export_from, ListEnd::kAnyEndFlag);
  } else {
    // Only the board's own totals involve the lock, and its object is gone before ExportList
    // starts.
    BoardLock lock;
    JobOutcome read = ReadTotals(platform, lock, ListEnd::kAnyEndFlag, &list);
    if (read.ends_program()) return read;
  }
  ExportList(platform.files, list, format, out);
  return JobOutcome::EndProgram(0);
}

}  // namespace tolvane
