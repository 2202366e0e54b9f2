#include "update/date_stripping.h"

#include <array>
#include <cstring>
#include <string_view>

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
  // line without one holds no date at all.
  std::array<size_t, kPatterns.size()> first;
  first.fill(std::string_view::npos);
  const char* begin = line.data();
  const char* end = begin + line.size();
  for (const char* slash = static_cast<const char*>(std::memchr(begin, '/', line.size()));
       slash != nullptr; slash = static_cast<const char*>(
                             std::memchr(slash + 1, '/', static_cast<size_t>(end - slash - 1)))) {
    const auto j = static_cast<size_t>(slash - begin);
    size_t pattern = kPatterns.size();
    size_t at = 0;
    if (j >= 2 && line[j - 2] == ' ' && IsDigit(line[j - 1], '1', '9')) {
      pattern = static_cast<size_t>(line[j - 1] - '1');
      at = j - 2;
    } else if (j >= 3 && line[j - 3] == ' ' && line[j - 2] == '1' &&
               IsDigit(line[j - 1], '0', '2')) {
      pattern = 9 + static_cast<size_t>(line[j - 1] - '0');
      at = j - 3;
    }
    if (pattern < kPatterns.size() && first[pattern] == std::string_view::npos) first[pattern] = at;
  }
  size_t chosen = kPatterns.size();
  for (size_t p = 0; p < kPatterns.size(); ++p) {
    if (first[p] != std::string_view::npos && first[p] >= kFirstDateIndex) chosen = p;
  }
  if (chosen == kPatterns.size()) return line;
  const size_t at = first[chosen];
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

void StripDates(std::string& line) {
  std::string scratch;
  const std::string_view stripped = StripDates(line, scratch);
  if (stripped.data() == line.data()) {
    line.resize(stripped.size());
  } else {
    line = std::string(stripped);
  }
}

}  // namespace tolvane
