// Whole text files as lists of lines, for the display steps, whose files
// are small (templates, the first ten ranked entries) or are written in
// one go (the ranking list). The DOS line rules of text_file.h apply.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolvane {

// The line at INDEX, or an empty line past the end, as a text file reads.
const std::string& LineAt(const std::vector<std::string>& lines, size_t index);

// The file's lines up to its end (or 0x1A), at most MAX_LINES of them.
std::vector<std::string> ReadLines(File& file,
                                   size_t max_lines = std::numeric_limits<size_t>::max());

// Writes every line with CR LF.
void WriteLines(File& file, const std::vector<std::string>& lines);

}  // namespace tolvane
