// The edit screen (menu command E): lists the nine entries of the stored
// settings and changes one at a time, chosen by one key press, until
// Enter. The record is loaded before every drawing, so the screen shows
// what is stored; each accepted change is stored at once, and every other
// field stays as loaded, but for LastRunDate and DayCounter, which go as
// the file holds them at the store (a nightly run may have moved them).
// Enter stores nothing. A directory or file name that can never work here
// is refused on a line of its own and asked again; a directory not there
// yet is stored with a note, shown for a moment on a terminal before the
// screen is drawn again.
#pragma once

#include "platform/console.h"
#include "platform/file_system.h"
#include "store/settings_file.h"

namespace tolvane {

// FILE is SYSOP.DAT as the configuration program opened it; FILES judges
// the display directory and file name typed (answer_checks.h).
void RunEditScreen(Console& console, FileSystem& files, SettingsFile& file);

}  // namespace tolvane
