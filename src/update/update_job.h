// The update job (/U): the door kit's start and notice, the log's marker,
// the day counter, the harvest of the title door's new log lines, the
// tally of every caller's posting actions into TOLVANE.DAT, the
// TransferList, and the hand-over to the display chain.
//
// The run keeps its result in memory until one commit (update_commit.h)
// writes the counts and moves the log's marker, both or neither; so a
// run that stops early, with a run-time error or a power loss, has
// counted nothing and moved nothing, and the next run counts every line
// exactly once. The app runs RecoverUnfinishedUpdate (update_recovery.h)
// before this job.
//
// Ends: a stop of the door kit; SYSOP.DAT missing or short (run-time
// error); TOLVANE.DAT missing (a beep, "» TOLVANE.DAT missing, run Tolvane
// /S for setup"); MOTLEY.LOG missing ("error finding MOTLEY.LOG"); the
// display chain, which ends the program itself. A run that finds a file
// missing has counted nothing, so it ends with exit code 2 and a line
// for stderr that a nightly run's log shows. With no display type configured (DisplayExt neither
// ".BBS" nor
// ".ANS", case included) the job returns.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

void RunUpdate(Platform& platform, RunState& run, const std::vector<std::string>& parameters);

}  // namespace tolvane
