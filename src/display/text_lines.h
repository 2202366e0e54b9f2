// Whole text files as lists of lines, for the display steps: the small
// templates are read whole and each display file is written in one go.
// The DOS line rules of text_file.h apply.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolvane {

// The line at INDEX, or an empty line past the end, as a text file reads.
const std::string& LineAt(const std::vector<std::string>& lines, size_t index);

// The file's lines up to its end (or 0x1A).
std::vector<std::string> ReadLines(File& file);

// Writes every line with CR LF.
void WriteLines(File& file, const std::vector<std::string>& lines);

}  // namespace tolvane
