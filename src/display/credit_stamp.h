// Finishing a filled display file: ranked entries 6 to 10 written into
// the second column of its five fill lines (lines 7 to 11 of the filled
// file), then the credit line, an empty line and the format's closing
// code, if it has one. Pure logic on lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Names the maker of the list under every published Top-10 screen. Plain
// text, so it reads the same in all three formats.
inline constexpr std::string_view kCreditLine =
    "                  This list was made by Tolvane Top10 Creater";

// ENTRIES[5 + i] goes into fill line i + 1 at SECOND_COLUMN; missing
// entries leave the placeholders standing.
std::vector<std::string> StampLines(const std::vector<std::string>& filled_lines,
                                    const std::vector<std::string>& entries, size_t second_column,
                                    std::string_view closing_code);

}  // namespace tolvane
