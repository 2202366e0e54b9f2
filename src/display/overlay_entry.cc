/*
 * Lays an entry over a template line by inserting it and then erasing what it pushed back. The
 * ranked form does the same, then blanks a "%" that the join would turn into a pause.
 */
#include "display/overlay_entry.h"

#include <algorithm>

#include "platform/text_file.h"

namespace tolvane {

std::string OverlayEntry(std::string_view line, std::string_view entry, size_t column) {
  const size_t at = column - 1;
  std::string result(line);
  if (result.size() < at) {
    result.append(entry);
  } else {
    result.insert(at, entry);
  }
  if (result.size() > kMaxLineLength) result.resize(kMaxLineLength);
  // The characters that followed the inserted entry make room for it.
  const size_t behind = at + entry.size();
  // "ABCDEF" with "XY" at column 3 is "ABXYCDEF" by now; erasing two characters at offset 4 leaves
  // "ABXYEF". An entry appended to a short line ends before this offset, so nothing is erased.
  if (behind < result.size()) result.erase(behind, entry.size());
  return result;
}

namespace {

bool IsLetter(char c, char upper) { return c == upper || c == upper - 'A' + 'a'; }

}  // namespace

std::string OverlayRankedEntry(std::string_view line, std::string_view entry, size_t column) {
  std::string result = OverlayEntry(line, entry, column);
  const size_t start = std::min(column - 1, line.size());  // where the entry landed
  if (entry.empty() || start > result.size()) return result;
  // A position in front of the line reads as NUL, which matches neither "%" nor "P".
  const auto at = [&](size_t back) { return start >= back ? result[start - back] : '\0'; };
  const bool pa = entry.size() >= 2 && IsLetter(entry[0], 'P') && IsLetter(entry[1], 'A');
  if (at(1) == '%' && pa) result[start - 1] = ' ';
  if (at(2) == '%' && IsLetter(at(1), 'P') && IsLetter(entry[0], 'A')) result[start - 2] = ' ';
  return result;
}

}  // namespace tolvane
