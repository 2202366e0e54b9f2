// --export csv|json [--from FILE]: the totals on standard output
// (browse/totals_export.h). Reading TOLVANE.DAT, it first finishes an
// update that a stop left half done, under the board lock, which it then
// lets go, as the browser does: it never shows half a commit. A kept copy
// named by --from is read as it is.
#pragma once

#include "app/command_line.h"
#include "platform/data_output.h"
#include "platform/job_outcome.h"
#include "platform/platform.h"

namespace tolvane {

// COMMAND_LINE has its export format set. A board that another run
// holds for 60 seconds ends the program with exit code 33.
JobOutcome RunExport(Platform& platform, DataOutput& out, const CommandLine& command_line);

}  // namespace tolvane
