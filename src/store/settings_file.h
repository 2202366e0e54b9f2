// Open, create, load and store of SYSOP.DAT. Every access is to record 0;
// records behind it are never read or changed. The file stays open in
// the run state between jobs; a job that needs it opens it again by name.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "store/board_files.h"
#include "store/run_state.h"

namespace tolvane {

// Opens the file for reading and writing; false when it cannot be opened.
bool TryOpenSettings(FileSystem& files, RunState& run, const std::string& name);
// The same, stopping the program with the run-time error report.
void OpenSettings(FileSystem& files, RunState& run, const std::string& name);
// Creates (or empties) the file and writes the fresh record: all zero but
// CreatedFlag 1. The in-memory record is not changed.
void CreateSettings(FileSystem& files, RunState& run, const std::string& name);
void CloseSettings(RunState& run);
// Reads record 0 into the in-memory record; 100 when the file is short.
void LoadSettings(RunState& run);
// Writes the in-memory record as record 0 and makes it durable.
void StoreSettings(RunState& run);

}  // namespace tolvane
