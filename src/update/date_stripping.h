// Date stripping for harvested log lines: the title door puts a date
// behind a caller's name (and sometimes behind an action), and the tally
// wants the bare name.
//
// The twelve date patterns are " 1/" to " 12/" (a blank, the month, a
// slash). The last pattern in that order whose first occurrence starts at
// character 5 or later is chosen; then, as long as the chosen pattern's
// first occurrence starts at character 5 or later, 79 characters (or the
// rest of the line) are deleted from there. A pattern at characters 1 to
// 4 is never taken for a date.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "update/line_classifier.h"

namespace tolvane {

// Characters deleted from the start of each date.
inline constexpr size_t kDateDeletion = 79;
// The first character a date may start at, counted from 0.
inline constexpr size_t kFirstDateIndex = 4;

// Where a line's stripping starts, found from its slashes, handed over
// one by one in order. Every pattern ends in its slash, and a slash ends
// at most one: " 1/" wants a blank where " 11/" has its first digit. So
// the first occurrences of all twelve come from one pass over the
// slashes, and a line without one holds no date at all.
class DateCutFinder {
 public:
  static constexpr size_t kNoDate = 12;

  // LINE[J] is a slash, behind every slash handed over before.
  void Slash(std::string_view line, size_t j) {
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
      return;
    }
    // Only a pattern's first occurrence counts; the chosen one is the
    // highest whose first occurrence starts at character 5 or later.
    if (seen_ & (1u << pattern)) return;
    seen_ |= 1u << pattern;
    if (start >= kFirstDateIndex && (chosen_ == kNoDate || pattern > chosen_)) {
      chosen_ = pattern;
      at_ = start;
    }
  }

  // The chosen pattern (0 for " 1/" to 11 for " 12/"), kNoDate for none.
  size_t chosen() const { return chosen_; }
  // Where its first occurrence starts.
  size_t at() const { return at_; }

 private:
  static bool IsDigit(char c, char from, char to) { return c >= from && c <= to; }

  unsigned seen_ = 0;
  size_t chosen_ = kNoDate;
  size_t at_ = 0;
};

// LINE with its dates stripped. Most lines hold no date, or one whose
// deletion reaches the line's end; for those the result is LINE or its
// beginning, and nothing is copied. Otherwise it is built in SCRATCH. The
// result lives as long as LINE's bytes and SCRATCH do.
std::string_view StripDates(std::string_view line, std::string& scratch);

// StripDates, and *KIND set to ClassifyLine of the stripped line, in one
// pass over LINE where the dates allow it (the counting's inner loop).
std::string_view StripDatesAndClassify(std::string_view line, std::string& scratch, LineKind* kind);

}  // namespace tolvane
