// The configuration program (/C): the sysop's full-screen tool for
// creating and changing SYSOP.DAT. Its main menu offers the configure
// dialogue, the edit screen, the help pages and Q to return.
//
// At its start it opens "Sysop.Dat" and, when that fails for any reason,
// writes "Creating SYSOP.DAT" and creates the file with the fresh record;
// the in-memory record SETTINGS is not loaded there. It returns on Q.
// Failures of the settings file stop the program with the run-time error
// report.
//
// Each write of SYSOP.DAT (the creation and every store) is made under
// LOCK, the board lock, when one is given: a store then never lands in
// the middle of an update run.
#pragma once

#include "platform/console.h"
#include "platform/file_system.h"
#include "store/settings_file.h"
#include "store/settings_record.h"

namespace tolvane {

void RunConfiguration(FileSystem& files, Console& console, SettingsRecord& settings,
                      StoreLock* lock = nullptr);

}  // namespace tolvane
