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
// Both steps run with the start directory current and load the settings
// record first; that load also reports an error left pending by an
// earlier untested step. Failures stop the program with the run-time
// error report; the steps marked untested leave their error pending.
#pragma once

#include <string>
#include <string_view>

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

// Reads FILLED_NAME and the ranking list, makes DisplayDir current (the
// start directory stays current when DisplayDir is empty), publishes the
// file with entries 6 to 10 at FORMAT's second column, the credit line,
// an empty line and FORMAT's closing code as PUBLISHED_NAME there, makes
// the start directory current again and deletes FILLED_NAME. A DisplayDir
// that does not exist stops with DOS error 3, one with a drive letter with
// DOS error 15, before anything is published or deleted. Changing back
// and the deletion are untested.
void StampAndPublish(Platform& platform, RunState& run, const std::string& filled_name,
                     const std::string& published_name, const DisplayFormat& format);

// NAME in the start directory, whatever directory is current.
std::string InStartDirectory(const RunState& run, const std::string& name);

}  // namespace tolvane
