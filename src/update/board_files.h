// The files that make a board, in the board directory: what the update
// run reads and writes, and its scratch and lock files. No display file
// may be published over any of them.
#pragma once

#include <string>
#include <vector>

namespace tolvane {

std::vector<std::string> BoardFiles();

}  // namespace tolvane
