// The text of --help: the usage lines, the options and what each exit
// code means. Sysops' scripts and units act on the exit codes, so the
// table here is the one the README and the manual page repeat.
#pragma once

#include <string>
#include <vector>

namespace tolvane {

std::vector<std::string> HelpLines();

}  // namespace tolvane
