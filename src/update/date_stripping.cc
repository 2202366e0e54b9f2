#include "update/date_stripping.h"

#include <array>
#include <string_view>

namespace tolvane {

namespace {

constexpr std::array<std::string_view, 12> kPatterns = {
    " 1/", " 2/", " 3/", " 4/", " 5/", " 6/", " 7/", " 8/", " 9/", " 10/", " 11/", " 12/"};

// Counted from 0: character 5 is index 4.
constexpr size_t kFirstDateIndex = 4;
constexpr size_t kDeletedLength = 79;

// The pattern number (0 to 11) that begins at INDEX, or -1. Only one can:
// " 1/" needs the slash where " 10/" has its second digit.
int PatternAt(std::string_view line, size_t index) {
  if (line[index] != ' ' || index + 2 >= line.size()) return -1;
  char first = line[index + 1];
  if (first < '1' || first > '9') return -1;
  if (line[index + 2] == '/') return first - '1';
  if (first == '1' && index + 3 < line.size() && line[index + 3] == '/') {
    char second = line[index + 2];
    if (second >= '0' && second <= '2') return 9 + (second - '0');
  }
  return -1;
}

}  // namespace

void StripDates(std::string& line) {
  // One pass finds the first occurrence of every pattern; most lines hold
  // one date, so the deleting loop below rarely searches twice.
  std::array<size_t, kPatterns.size()> first;
  first.fill(std::string::npos);
  for (size_t i = 0; i < line.size(); ++i) {
    int pattern = PatternAt(line, i);
    if (pattern >= 0 && first[static_cast<size_t>(pattern)] == std::string::npos) {
      first[static_cast<size_t>(pattern)] = i;
    }
  }
  int chosen = -1;
  for (size_t p = 0; p < kPatterns.size(); ++p) {
    if (first[p] != std::string::npos && first[p] >= kFirstDateIndex) chosen = static_cast<int>(p);
  }
  if (chosen < 0) return;
  const std::string_view pattern = kPatterns[static_cast<size_t>(chosen)];
  size_t at = first[static_cast<size_t>(chosen)];
  while (at != std::string::npos && at >= kFirstDateIndex) {
    line.erase(at, kDeletedLength);
    at = line.find(pattern);
  }
}

}  // namespace tolvane
