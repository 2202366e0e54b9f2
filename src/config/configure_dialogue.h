// The configure dialogue (menu command C): the first-time setup, which
// asks every setting in a fixed order inside a drawn frame: display type,
// display file name, directory, reset days and up to five excluded names.
// A directory or file name that can never work here is refused with a line
// on row 12 and asked again; a directory not there yet gets a note on row
// 13 (answer_checks.h).
//
// Stores: nothing until the first excluded name is entered; then, after
// every name, the in-memory record as it stands (what this dialogue set,
// and LastRunDate and CreatedFlag as they already were in memory), each
// followed by a close, a reopen and a load of the settings file; stores
// after the first keep the LastRunDate and DayCounter that a nightly run
// stored meanwhile. A stop before the first name leaves SYSOP.DAT as it
// was.
#pragma once

#include "platform/console.h"
#include "platform/file_system.h"
#include "store/settings_file.h"

namespace tolvane {

// FILE is SYSOP.DAT as the configuration program opened it; the dialogue
// reopens it after each store, so FILE is a new object on return.
void RunConfigureDialogue(Console& console, FileSystem& files, SettingsFile& file);

}  // namespace tolvane
