// The totals browser (/E): shows the stored posters of TOLVANE.DAT one
// per key press, in file order, and changes nothing.
//
// Two ways out: Q (or q) at a poster goes on with the next parameter;
// reaching the sentinel (EndFlag exactly 1) ends the whole program with
// exit code 0. A missing file stops with DOS error 2, a list without such
// a sentinel with 100 when the read passes the end.
#pragma once

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/job_outcome.h"

namespace tolvane {

JobOutcome BrowseTotals(FileSystem& files, Console& console);

}  // namespace tolvane
