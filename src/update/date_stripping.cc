#include "update/date_stripping.h"

#include <array>
#include <string>
#include <string_view>

#include "update/byte_scan.h"

namespace tolvane {

namespace {

constexpr std::array<std::string_view, 12> kPatterns = {
    " 1/", " 2/", " 3/", " 4/", " 5/", " 6/", " 7/", " 8/", " 9/", " 10/", " 11/", " 12/"};

// Counted from 0: character 5 is index 4.
constexpr size_t kFirstDateIndex = 4;
constexpr size_t kDeletedLength = 79;

bool IsDigit(char c, char from, char to) { return c >= from && c <= to; }

}  // namespace

std::string_view StripDates(std::string_view line, std::string& scratch) {
  // Every pattern ends in its slash, and a slash ends at most one: " 1/"
  // wants a blank where " 11/" has its first digit. So the first
  // occurrences of all twelve come from one pass over the slashes, and a
  // line without one holds no date at all. The chosen pattern is the
  // highest whose first occurrence starts at character 5 or later.
  unsigned seen = 0;  // patterns met already: only a first occurrence counts
  size_t chosen = kPatterns.size();
  size_t at = 0;
  ForEachFlaggedByte(
      line, [](uint64_t word) { return BytesEqual(word, '/'); },
      [&](size_t j) {
        size_t pattern;
        size_t start;
        if (j >= 2 && line[j - 2] == ' ' && IsDigit(line[j - 1], '1', '9')) {
          pattern = static_cast<size_t>(line[j - 1] - '1');
          start = j - 2;
        } else if (j >= 3 && line[j - 3] == ' ' && line[j - 2] == '1' &&
                   IsDigit(line[j - 1], '0', '2')) {
          pattern = 9 + static_cast<size_t>(line[j - 1] - '0');
          start = j - 3;
        } else {
          return true;
        }
        if (seen & (1u << pattern)) return true;
        seen |= 1u << pattern;
        if (start >= kFirstDateIndex && (chosen == kPatterns.size() || pattern > chosen)) {
          chosen = pattern;
          at = start;
        }
        return true;
      });
  if (chosen == kPatterns.size()) return line;
  // The deletion reaches the end: what stays is the beginning, which
  // holds no whole occurrence (the first was at AT).
  if (at + kDeletedLength >= line.size()) return line.substr(0, at);
  scratch.assign(line);
  const std::string_view pattern = kPatterns[chosen];
  for (size_t next = at; next != std::string::npos && next >= kFirstDateIndex;
       next = scratch.find(pattern)) {
    scratch.erase(next, kDeletedLength);
  }
  return scratch;
}

}  // namespace tolvane
