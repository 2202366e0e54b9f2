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
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace tolvane {

inline constexpr const char* kLogScratchName = "MOTLEY.NEW";

// Copies FROM's bytes from FROM_OFFSET to its end to TO at TO_OFFSET;
// returns the offsets reached in FROM and TO.
std::pair<uint64_t, uint64_t> CopyToEnd(File& from, uint64_t from_offset, File& to,
                                        uint64_t to_offset);

// OLD_LOG is the log as it is open, SCRATCH the new log whose first
// SCRATCH_LENGTH bytes stand for the old log's first COPIED_TO bytes; a
// longer scratch (an earlier attempt that stopped) is cut back first.
void ReplaceLog(FileSystem& files, File& old_log, File& scratch, uint64_t scratch_length,
                uint64_t copied_to, const std::string& log_name);

}  // namespace tolvane
