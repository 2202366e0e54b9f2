// The program's entry: the switches in command-line order, the usage
// screens, and the dispatch of every job through one table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/job_outcome.h"
#include "platform/platform.h"
#include "store/settings_record.h"

namespace tolvane {

// Runs the jobs named by PARAMETERS, one after another, until one ends
// the program or the parameters run out; returns how the program ends.
// SETTINGS is the in-memory settings record that the jobs of one run
// share, zero-filled when the program starts.
JobOutcome RunFrontEnd(Platform& platform, SettingsRecord& settings,
                       const std::vector<std::string>& parameters);

// Whether any of PARAMETERS selects a job or a usage screen. A command
// line whose parameters all do nothing (/X, U, -U) is refused before any
// of them runs, so that a mistyped switch in a nightly event cannot pass
// for a run.
bool SelectsSomething(const std::vector<std::string>& parameters);

// Whether any of PARAMETERS selects a job that waits for keys: the
// configuration program or the browser.
bool ReadsKeys(const std::vector<std::string>& parameters);

// Why PARAMETERS (as given, before any conversion) cannot be run, for the
// usage error; nullopt when each of them is taken by something: a job
// switch, a usage screen switch, a door-kit switch, or the first
// parameter as the kit's node number. A switch-like path ("/srv/bbs",
// "/srv") is refused before anything else: read as a switch it would run
// /S and replace the totals. It begins with "/", its switch letter is not
// the kit's P (which takes a path as its value), and it holds a further
// "/" or "\" or names a directory that FILES finds.
std::optional<std::string> ParameterFault(FileSystem& files,
                                          const std::vector<std::string>& parameters);

// The two forms of the usage screen: the one a bare run and --help show,
// and the one the switches /A, /T and /Z show, whose /S line reads
// "Tolvane SetUp".
enum class UsageForm { kPlain, kAlternative };

// The usage lines, for --help as well.
std::vector<std::string> UsageLines(UsageForm form);

}  // namespace tolvane
