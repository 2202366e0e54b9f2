// The configuration program (/C): the sysop's full-screen tool for
// creating and changing SYSOP.DAT. Its main menu offers the configure
// dialogue, the edit screen, the help pages and Q to return.
//
// At its start it opens "Sysop.Dat" and, when that fails for any reason,
// writes "Creating SYSOP.DAT" and creates the file with the fresh record;
// the in-memory record is not loaded there. It returns on Q with the
// settings file still open in RUN.settings_file. Failures of the settings
// file stop the program with the run-time error report.
#pragma once

#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

void RunConfiguration(Platform& platform, RunState& run);

}  // namespace tolvane
