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

// The date a line's stripping starts at, from one pass over its slashes
// (see StripDates); the pass also hands every other flagged byte to
// OTHER, for a caller that looks for more in the same pass.
struct DateCut {
  size_t chosen = kPatterns.size();  // kPatterns.size(): no date
  size_t at = 0;
};

template <typename Match, typename Other>
DateCut FindDateCut(std::string_view line, Match match, Other other) {
  // Every pattern ends in its slash, and a slash ends at most one: " 1/"
  // wants a blank where " 11/" has its first digit. So the first
  // occurrences of all twelve come from one pass over the slashes, and a
  // line without one holds no date at all. The chosen pattern is the
  // highest whose first occurrence starts at character 5 or later.
  unsigned seen = 0;  // patterns met already: only a first occurrence counts
  DateCut cut;
  ForEachFlaggedByte(line, match, [&](size_t j) {
    if (line[j] != '/') {
      other(j);
      return true;
    }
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
    if (start >= kFirstDateIndex && (cut.chosen == kPatterns.size() || pattern > cut.chosen)) {
      cut.chosen = pattern;
      cut.at = start;
    }
    return true;
  });
  return cut;
}

// LINE with the dates from CUT on deleted, built in SCRATCH.
std::string_view Delete(std::string_view line, const DateCut& cut, std::string& scratch) {
  scratch.assign(line);
  const std::string_view pattern = kPatterns[cut.chosen];
  for (size_t next = cut.at; next != std::string::npos && next >= kFirstDateIndex;
       next = scratch.find(pattern)) {
    scratch.erase(next, kDeletedLength);
  }
  return scratch;
}

}  // namespace

std::string_view StripDates(std::string_view line, std::string& scratch) {
  const DateCut cut = FindDateCut(
      line, [](uint64_t word) { return BytesEqual(word, '/'); }, [](size_t) {});
  if (cut.chosen == kPatterns.size()) return line;
  // The deletion reaches the end: what stays is the beginning, which
  // holds no whole occurrence (the first was at AT).
  if (cut.at + kDeletedLength >= line.size()) return line.substr(0, cut.at);
  return Delete(line, cut, scratch);
}

std::string_view StripDatesAndClassify(std::string_view line, std::string& scratch,
                                       LineKind* kind) {
  // Where the first posting word and the first "read" end: a word counts
  // when it ends in front of the cut, and the first to end is the one
  // that decides.
  constexpr size_t kNever = std::string_view::npos;
  size_t posting_end = kNever;
  size_t read_end = kNever;
  auto at = [line](size_t i, std::string_view word) { return line.substr(i, word.size()) == word; };
  const DateCut cut = FindDateCut(
      line,
      [](uint64_t word) {
        return BytesEqual(word, '/') | BytesEqual(word, 'p') | BytesEqual(word, 'r') |
               BytesEqual(word, 'a');
      },
      [&](size_t i) {
        if (posting_end != kNever) return;
        if (at(i, "posting")) {
          posting_end = i + 7;
        } else if (at(i, "reply")) {
          posting_end = i + 5;
        } else if (at(i, "add")) {
          posting_end = i + 3;
        } else if (read_end == kNever && at(i, "read")) {
          read_end = i + 4;
        }
      });
  size_t kept = line.size();
  std::string_view stripped = line;
  if (cut.chosen != kPatterns.size()) {
    if (cut.at + kDeletedLength < line.size()) {
      // Dates in the middle: the rest of the line comes back together.
      stripped = Delete(line, cut, scratch);
      *kind = ClassifyLine(stripped);
      return stripped;
    }
    kept = cut.at;
    stripped = line.substr(0, cut.at);
  }
  // A posting word found first may end behind the cut while a later one
  // would not: only the first occurrence of each byte position's word is
  // known, so a posting word cut off sends the line to the full check.
  if (posting_end != kNever && posting_end > kept) {
    *kind = ClassifyLine(stripped);
  } else if (posting_end != kNever) {
    *kind = LineKind::kPostingAction;
  } else {
    // The first "read" ends first: none ends in front of the cut unless
    // it does.
    *kind = read_end <= kept ? LineKind::kReadingAction : LineKind::kNameLine;
  }
  return stripped;
}

}  // namespace tolvane
