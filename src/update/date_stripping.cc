#include "update/date_stripping.h"

#include <array>
#include <string>
#include <string_view>

#include "update/byte_scan.h"

namespace tolvane {

namespace {

constexpr std::array<std::string_view, 12> kPatterns = {
    " 1/", " 2/", " 3/", " 4/", " 5/", " 6/", " 7/", " 8/", " 9/", " 10/", " 11/", " 12/"};

// The date a line's stripping starts at, from one pass over its slashes
// (see StripDates); the pass also hands every other flagged byte to
// OTHER, for a caller that looks for more in the same pass.
template <typename Match, typename Other>
DateCutFinder FindDateCut(std::string_view line, Match match, Other other) {
  DateCutFinder cut;
  ForEachFlaggedByte(line, match, [&](size_t j) {
    if (line[j] == '/') {
      cut.Slash(line, j);
    } else {
      other(j);
    }
    return true;
  });
  return cut;
}

// LINE with the dates from CUT on deleted, built in SCRATCH.
std::string_view Delete(std::string_view line, const DateCutFinder& cut, std::string& scratch) {
  scratch.assign(line);
  const std::string_view pattern = kPatterns[cut.chosen()];
  for (size_t next = cut.at(); next != std::string::npos && next >= kFirstDateIndex;
       next = scratch.find(pattern)) {
    scratch.erase(next, kDateDeletion);
  }
  return scratch;
}

}  // namespace

std::string_view StripDates(std::string_view line, std::string& scratch) {
  const DateCutFinder cut = FindDateCut(
      line, [](uint64_t word) { return BytesEqual(word, '/'); }, [](size_t) {});
  if (cut.chosen() == DateCutFinder::kNoDate) return line;
  // The deletion reaches the end: what stays is the beginning, which
  // holds no whole occurrence (the first was at AT).
  if (cut.at() + kDateDeletion >= line.size()) return line.substr(0, cut.at());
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
  const DateCutFinder cut = FindDateCut(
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
  if (cut.chosen() != DateCutFinder::kNoDate) {
    if (cut.at() + kDateDeletion < line.size()) {
      // Dates in the middle: the rest of the line comes back together.
      stripped = Delete(line, cut, scratch);
      *kind = ClassifyLine(stripped);
      return stripped;
    }
    kept = cut.at();
    stripped = line.substr(0, cut.at());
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
