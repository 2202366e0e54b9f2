// Putting a rewritten MOTLEY.LOG in place while the title door may be
// appending to the old one.
//
// The scratch file holds the new log up to the point where the old one
// was read. Whatever the old log gained since is copied onto the
// scratch, which is synced and renamed over the log in one step; the
// directory is synced; then whatever the old file (still open here)
// gained while that happened goes onto the new log's end. A stop at any
// moment leaves either the old log or the new one whole under the log's
// name. Lines that the door writes into the old file after the last
// copy are beyond reach: a log is only replaced when it must be.
//
// A log whose name is a link (the door's own log kept elsewhere) is
// replaced where the link leads: the scratch file is made beside that
// file and renamed over it, and the link stays. The new log keeps the
// owner, group and mode of the old one, so a door running as another
// user can still append to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "store/board_files.h"

namespace tolvane {

// Where a new log is put together and put in place.
struct LogPlace {
  std::string log;      // the log's name, or the file its link leads to
  std::string scratch;  // MOTLEY.NEW beside that file
};

// The place of LOG_NAME's new log. Returns 0, or the DOS error: 5 for a
// link that the run may not follow (file_system.h). A link that leads
// nowhere is replaced itself.
int TryLocateLog(FileSystem& files, const std::string& log_name, LogPlace* place);
// The same; a failure stops the program with the run-time error report.
LogPlace LocateLog(FileSystem& files, const std::string& log_name);

// Makes the new log for LOG_NAME: its scratch file is created new beside
// the file LOG_NAME leads to, given that file's owner, group and mode,
// filled by WRITE (which syncs it) and its directory synced. A log that
// cannot be opened for writing stops the run (5 for a read-only log)
// before anything is made: a log the run may not change in place is not
// replaced either. So does a log with more than one hard link (exit code
// 13: the door may write under another name), and, for a run started as
// root that works with the board owner's rights (WORKS_FOR_ROOT), a log
// of another user, which the new log could not be given back to (exit
// code 5). When a step fails, the scratch file is deleted again, so a run
// that fails before its commit leaves none behind. Returns the scratch
// file, open.
std::unique_ptr<File> WriteLogScratch(FileSystem& files, const std::string& log_name,
                                      const std::function<void(File&)>& write, bool works_for_root);

// The scratch file of LOG_NAME's new log; MOTLEY.NEW in the current
// directory when the log's place cannot be found (no run of this user
// made a scratch file elsewhere then).
std::string LogScratchOf(FileSystem& files, const std::string& log_name);

// OLD_LOG is the log as it is open, SCRATCH the new log whose first
// SCRATCH_LENGTH bytes stand for the old log's first COPIED_TO bytes; a
// longer scratch (an earlier attempt that stopped) is cut back first.
// The scratch is renamed over the file at LOG_NAME's place (LocateLog).
void ReplaceLog(FileSystem& files, File& old_log, File& scratch, uint64_t scratch_length,
                uint64_t copied_to, const std::string& log_name);

}  // namespace tolvane
