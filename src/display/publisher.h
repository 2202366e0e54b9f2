// The file steps that make one display file and publish it: the fill of
// a template's first column into a filled file in the start directory,
// and the second column, credit line and closing code written on the way
// into the display directory.
//
// Publishing replaces the display file in one atomic rename of a synced
// scratch file (FileSystem::ReplaceFile), so callers of the board never
// find the bulletin missing or half-written, and a stop leaves the old
// file or the new one. The filled file is a working file of its own name
// (see FilledFileName), never the published file itself, so nothing that
// was published is deleted with the working files, whatever DisplayDir
// and DisplayFileName hold.
//
// A display file is published by its path, DisplayDir joined with its
// name; the current directory stays the start directory (the board
// directory) throughout. Before the run changes any file, the update job
// has the published names checked against the board's own files
// (RefuseToPublishOverBoardFiles).
//
// Both steps load the settings record first; that load also reports an
// error left pending by an earlier untested step. Failures stop the
// program with the run-time error report; the steps marked untested leave
// their error pending.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/display_format.h"
#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

// The ranking list under the spelling the publishing step opens it with.
inline constexpr const char* kRankingListNameForStamp = "Sort.txt";

// The working file in the start directory that a display file is filled
// into: the published name's last part with ".fil" appended (hello1.bbs
// is filled into hello1.bbs.fil). It can be neither the published file,
// nor a template, nor the ranking list. Stops the program when the
// published name has no last part (DisplayFileName empty).
std::string FilledFileName(std::string_view published_name);

// Reads the ranking list and TEMPLATE_NAME, both in the start directory,
// and writes the template with entries 1 to 5 at FIRST_COLUMN as
// FILLED_NAME (created or emptied). A missing template stops with DOS
// error 2.
void FillTemplate(Platform& platform, RunState& run, std::string_view template_name,
                  const std::string& filled_name, size_t first_column);

// Reads FILLED_NAME and the ranking list, publishes the file with entries
// 6 to 10 at FORMAT's second column, the credit line, an empty line and
// FORMAT's closing code as PUBLISHED_NAME in DisplayDir (the start
// directory when DisplayDir is empty), and deletes FILLED_NAME. A
// DisplayDir that does not exist stops with DOS error 3, one with a drive
// letter with DOS error 15, before anything is published or deleted. The
// deletion is untested.
void StampAndPublish(Platform& platform, RunState& run, const std::string& filled_name,
                     const std::string& published_name, const DisplayFormat& format);

// Stops with run-time error 5, naming the file, when a file published
// with SETTINGS (the display file or its duplicate) would replace a file
// of the board: one of BOARD_FILES (names in the current directory, the
// board directory), the templates or the ranking list. An existing file
// is matched by what it is (device and inode, a link followed), so no
// spelling, "." or ".." gets past it; a name that does not exist yet is
// matched ignoring case where the published file would land in the board
// directory. Does nothing when no display type is set, or when DisplayDir
// cannot be found (publishing reports that).
void RefuseToPublishOverBoardFiles(FileSystem& files, const SettingsRecord& settings,
                                   const std::vector<std::string>& board_files);

}  // namespace tolvane
