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
// Outcomes: with a display type configured (DisplayExt exactly ".BBS" or
// ".ANS"), the display chain runs and the program ends with exit code 0;
// with any other the front end goes on with the next parameter, and the
// program ends with exit code 13 and a line for stderr saying that the
// posts were counted and nothing was published.
// TOLVANE.DAT missing (a beep, "» TOLVANE.DAT missing, run Tolvane /S for
// setup") or MOTLEY.LOG missing ("error finding MOTLEY.LOG") ends the
// program with exit code 2 and a line for stderr that a nightly run's log
// shows; such a run has counted nothing. The door kit's stops and the
// run-time errors (SYSOP.DAT missing or short among them) are thrown.
#pragma once

#include <string>
#include <vector>

#include "platform/job_outcome.h"
#include "platform/platform.h"
#include "store/settings_record.h"

namespace tolvane {

// The line for stderr of a run on a board without a display type.
inline constexpr const char* kNothingPublishedReport =
    "tolvane: SYSOP.DAT names no display type: the posts were counted, nothing was published "
    "(tolvane /C sets it)";

// SETTINGS is the run's in-memory settings record; PARAMETERS are the
// command line's, for the door kit's switches.
JobOutcome RunUpdate(Platform& platform, SettingsRecord& settings,
                     const std::vector<std::string>& parameters);

}  // namespace tolvane
