// Open, create, load and store of SYSOP.DAT. Every access is to record 0;
// records behind it are never read or changed. The file stays open in
// the run state between jobs; a job that needs it opens it again by name.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "store/run_state.h"

namespace tolvane {

// The spellings the jobs use; the file service makes them one file.
inline constexpr const char* kSettingsNameConfig = "Sysop.Dat";
inline constexpr const char* kSettingsNameJobs = "sysop.dat";
inline constexpr const char* kSettingsNameMessage = "SYSOP.DAT";

// Opens the file for reading and writing; false when it cannot be opened.
bool TryOpenSettings(FileSystem& files, RunState& run, const std::string& name);
// The same, stopping the program with the run-time error report.
void OpenSettings(FileSystem& files, RunState& run, const std::string& name);
// Writes the fresh record, all zero but CreatedFlag 1: a new file under
// a scratch name renamed into place, so a stop leaves no file or the
// fresh one; a file that is there is emptied and written in place. The
// in-memory record is not changed.
void CreateSettings(FileSystem& files, RunState& run, const std::string& name);
void CloseSettings(RunState& run);
// Reads record 0 into the in-memory record; 100 when the file is short.
void LoadSettings(RunState& run);
// Writes the in-memory record as record 0 and makes it durable, so that a
// power cut at any moment leaves the old record or the new one. A disk
// writes a 512-byte sector whole or not at all, so when every byte that
// changes lies in one sector of the file (the day counter's store: the
// date and the counter), just those bytes are written in place. Any
// other store writes the file anew under a scratch name, the records
// behind record 0 as they are, and renames it over the old one. A store
// that changes nothing writes nothing.
void StoreSettings(RunState& run);

}  // namespace tolvane
