// The lines in front of an offset of the log, from the last one back:
// the tally of a run goes on with the caller named last before the
// marker, whose action lines a previous run may not have seen yet.
//
// END must be where a line starts (or 0); the lines in front of it are
// all complete. The lines follow the same rules as LogLineReader's: a CR,
// a CR LF or a lone LF ends one; at most 255 characters are kept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tolvane {

// Hands the lines in front of END to VISIT, last first, until VISIT
// returns false or the file's start is reached.
void VisitPrecedingLines(File& file, uint64_t end,
                         const std::function<bool(std::string_view)>& visit,
                         size_t block = 1 << 16);

}  // namespace tolvane
