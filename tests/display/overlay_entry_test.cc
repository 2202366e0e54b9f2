/*
 * Checks, in tables, how an entry is written over a display line from a given column, and how the
 * variant for ranked entries also looks at the bytes in front of it. The expected text is compared
 * whole, so a wrong length shows as well as a wrong character. The first table walks through the
 * length limits, the second through the join between line and entry.
 */
#include "display/overlay_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

struct OverlayCase {
  const char* what;
  std::string line;
  std::string entry;
  // Counted from 1: column 3 keeps two characters of the line in front of the entry.
  size_t column;
  std::string expected;
};

TEST(OverlayEntryTest, EveryLengthCase) {
  // The > part marks the 16 characters in front of column 17. Ten characters written there give 16
  // + 10 + 219 = 245, as if the entry were inserted first, the 265 characters cut to 255, and the
  // ten covered ones then taken out.
  const std::string long_line = std::string(16, '>') + std::string(239, '.');  // 255 characters
  const OverlayCase cases[] = {
      {"run long enough: replaced, length kept", "abcdefghij", "XY", 3, "abXYefghij"},
      {"run exactly as long as the entry", "abcd", "XY", 3, "abXY"},
      {"line ends inside the run: cut after the entry", "abcdef", "WXYZ", 5, "abcdWXYZ"},
      {"line ends just before the column", "ab", "XY", 3, "abXY"},
      {"line shorter than the column: appended", "a", "XY", 5, "aXY"},
      {"empty line: entry at column 1", "", "XY", 9, "XY"},
      {"empty entry: line unchanged", "abcdef", "", 3, "abcdef"},
      {"column 1", "abcdef", "XY", 1, "XYcdef"},
      {"line and entry just fit 255", std::string(245, '.'), "0123456789", 17,
       std::string(16, '.') + "0123456789" + std::string(219, '.')},
      {"255-character line: tail cut, result 255 - e", long_line, "0123456789", 17,
       std::string(16, '>') + "0123456789" + std::string(219, '.')},
      {"cut reaches into the entry's own room", std::string(250, '.'), "0123456789", 245,
       std::string(244, '.') + "0123456789"},
      {"entry itself cut at 255", std::string(250, '.'), "0123456789", 251,
       std::string(250, '.') + "01234"},
  };
  for (const OverlayCase& c : cases) {
    EXPECT_EQ(OverlayEntry(c.line, c.entry, c.column), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// A % that would form %PA with the start of the entry becomes a blank, and the line keeps its
// length up to the column.
TEST(OverlayRankedEntryTest, APauseTheTemplateWouldCompleteWithTheNameIsBroken) {
  const OverlayCase cases[] = {
      {"a % in front of PA", "12%.......", "PAUL... 3", 4, "12 PAUL... 3"},
      {"either case", "12%.......", "pat... 3", 4, "12 pat... 3"},
      {"%P in front of A", "1%P.......", "ANN... 3", 4, "1 PANN... 3"},
      {"appended behind a short line", "12%", "PAUL... 3", 9, "12 PAUL... 3"},
      {"a name that completes nothing", "12%.......", "PETE... 3", 4, "12%PETE... 3"},
      {"no % in front", "12x.......", "PAUL... 3", 4, "12xPAUL... 3"},
      {"the first column's name in front of the second", "ABC%......", "PAUL... 3", 5,
       "ABC PAUL... 3"},
  };
  for (const OverlayCase& c : cases) {
    EXPECT_EQ(OverlayRankedEntry(c.line, c.entry, c.column), c.expected) << c.what;
  }
  // An empty entry completes nothing, so the % stays.
  EXPECT_EQ(OverlayRankedEntry("%.....", "", 2), "%.....");
}

}  // namespace
}  // namespace tolvane
