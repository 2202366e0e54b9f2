// Filling a display template's first column: the template's lines with
// ranked entries 1 to 5 written into its five fill lines. Pure logic on
// lines; the display chain reads the template and publishes the result.
//
// A template's lines, counted from 1: 1 to 6 are the header, copied;
// 7, 9, 11, 13 and 15 are the fill lines; 8, 10, 12 and 14 are dropped
// (a template may keep notes there); 16 to the end are copied. The result
// thus has the header, the five fill lines one after another and the rest:
// four lines fewer than the template and never fewer than 12, since
// missing template lines count as empty ones.
#pragma once

#include <string>
#include <vector>

namespace tolvane {

inline constexpr size_t kHeaderLines = 6;
inline constexpr size_t kFillLines = 5;
// Five entries in each of the two columns.
inline constexpr size_t kEntriesShown = 2 * kFillLines;

// ENTRIES[i] goes into fill line i + 1 at FIRST_COLUMN; missing entries
// leave their fill lines as the template has them.
std::vector<std::string> FillTemplateLines(const std::vector<std::string>& template_lines,
                                           const std::vector<std::string>& entries,
                                           size_t first_column);

}  // namespace tolvane
