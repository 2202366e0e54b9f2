// --export csv|json [--from FILE]: the totals on standard output
// (browse/totals_export.h). TOLVANE.DAT is read as the browser reads it
// (app/totals_reading.h), whole before the first row is written: it never
// shows half a commit, and writes nothing when the read is not kept. A
// kept copy named by --from is read as it is.
#pragma once

#include "app/command_line.h"
#include "platform/data_output.h"
#include "platform/job_outcome.h"
#include "platform/platform.h"

namespace tolvane {

// COMMAND_LINE has its export format set. A board that another run
// holds for 60 seconds ends the program with exit code 33; the reads
// without the lock end as store/unlocked_read.h says.
JobOutcome RunExport(Platform& platform, DataOutput& out, const CommandLine& command_line);

}  // namespace tolvane
