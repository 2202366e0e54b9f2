#include "display/template_fill.h"

#include <gtest/gtest.h>

#include "display/credit_stamp.h"
#include "display/duplicate_name.h"

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

// A template of N lines: "H1".."H6", fill lines "F7:...." with dots from
// column 5, dropped lines "D8" etc., and "T16" onwards.
Lines Template(size_t n) {
  Lines lines;
  for (size_t number = 1; number <= n; ++number) {
    std::string text = std::to_string(number);
    if (number <= 6) {
      lines.push_back("H" + text);
    } else if (number <= 15 && number % 2 == 1) {
      lines.push_back("F" + text + (number < 10 ? ": " : ":") + std::string(20, '.'));
    } else if (number <= 15) {
      lines.push_back("D" + text);
    } else {
      lines.push_back("T" + text);
    }
  }
  return lines;
}

TEST(FillTemplateLinesTest, SixteenLinesGiveTwelve) {
  EXPECT_EQ(FillTemplateLines(Template(16), {"ANN... 9", "BOB... 7"}, 5),
            (Lines{"H1", "H2", "H3", "H4", "H5", "H6", "F7: ANN... 9............",
                   "F9: BOB... 7............", "F11:" + std::string(20, '.'),
                   "F13:" + std::string(20, '.'), "F15:" + std::string(20, '.'), "T16"}));
}

TEST(FillTemplateLinesTest, LinesFromSixteenOnAreCopiedAndDroppedLinesNeverAppear) {
  Lines filled = FillTemplateLines(Template(20), {}, 5);
  ASSERT_EQ(filled.size(), 16u);
  EXPECT_EQ(Lines(filled.begin() + 11, filled.end()), (Lines{"T16", "T17", "T18", "T19", "T20"}));
  for (const std::string& line : filled) EXPECT_NE(line[0], 'D') << line;
  // No entries: the fill lines stay as the template has them.
  EXPECT_EQ(filled[6], Template(20)[6]);
  EXPECT_EQ(filled[10], Template(20)[14]);
}

TEST(FillTemplateLinesTest, ShortTemplatesAreCompletedWithEmptyLines) {
  EXPECT_EQ(FillTemplateLines({}, {"ANN... 9"}, 17),
            (Lines{"", "", "", "", "", "", "ANN... 9", "", "", "", "", ""}));
  EXPECT_EQ(
      FillTemplateLines({"H1", "H2", "H3", "H4", "H5", "H6", "F7"}, {"ANN... 9", "BOB... 7"}, 17),
      (Lines{"H1", "H2", "H3", "H4", "H5", "H6", "F7ANN... 9", "BOB... 7", "", "", "", ""}));
}

TEST(FillTemplateLinesTest, OnlyTheFirstFiveEntriesAreFilledIn) {
  Lines entries = {"E1", "E2", "E3", "E4", "E5", "E6", "E7"};
  Lines filled = FillTemplateLines(Template(16), entries, 5);
  EXPECT_EQ(filled[10], "F15:E5" + std::string(18, '.'));
  for (const std::string& line : filled) {
    EXPECT_EQ(line.find("E6"), std::string::npos);
    EXPECT_EQ(line.find("E7"), std::string::npos);
  }
}

TEST(StampLinesTest, SecondColumnCreditLineAndClosingCode) {
  Lines filled = FillTemplateLines(Template(17), {"E1", "E2", "E3", "E4", "E5"}, 5);
  // Seven entries: three fill lines get a second one, two keep their dots.
  Lines entries = {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8"};
  const std::string credit(kCreditLine);
  EXPECT_EQ(StampLines(filled, entries, 15, "@PAUSE@"),
            (Lines{"H1", "H2", "H3", "H4", "H5", "H6", "F7: E1........E6........",
                   "F9: E2........E7........", "F11:E3........E8........",
                   "F13:E4" + std::string(18, '.'), "F15:E5" + std::string(18, '.'), "T16", "T17",
                   credit, "", "@PAUSE@"}));
  // Without a closing code (the ASCII duplicate) the file ends with the
  // credit line and an empty line.
  Lines duplicate = StampLines(filled, entries, 15, "");
  ASSERT_EQ(duplicate.size(), 15u);
  EXPECT_EQ(Lines(duplicate.end() - 2, duplicate.end()), (Lines{credit, ""}));
}

TEST(StampLinesTest, EntriesBeyondTheTenthNeverAppear) {
  Lines entries;
  // append(): GCC 12 gives a false -Wrestrict on "E" + std::to_string(i) in a release build.
  for (int i = 1; i <= 12; ++i) entries.push_back(std::string("E").append(std::to_string(i)) + "x");
  Lines stamped = StampLines(FillTemplateLines(Template(16), entries, 5), entries, 15, "%PA");
  EXPECT_EQ(stamped[10], "F15:E5x.......E10x......");
  for (const std::string& line : stamped) EXPECT_EQ(line.find("E11"), std::string::npos);
}

TEST(CreditLineTest, FitsTheScreenAndNamesTheMaker) {
  EXPECT_LE(kCreditLine.size(), 79u);
  EXPECT_NE(kCreditLine.find("Tolvane"), std::string_view::npos);
  // Neither an @-code nor an escape sequence: it reads the same everywhere.
  EXPECT_EQ(kCreditLine.find_first_of("@%|\x1b"), std::string_view::npos);
}

TEST(DeriveDuplicateNameTest, Cases) {
  struct Case {
    const char* ext;
    const char* name;
    const char* duplicate;
  };
  const Case cases[] = {
      {".BBS", "hello1.bbs", "hello1.asc"},
      {".BBS", "HELLO6.BBS", "HELLO6.asc"},
      {".ANS", "hello1.ans", "hello1.asc"},
      {".ANS", "HELLO1.ANS", "HELLO1.asc"},
      {".BBS", "my.bbs.txt", "my.txt.asc"},  // taken out where it stands
      {".BBS", "A.BBS.bbs", "A.asc"},        // both forms are taken out
      {".BBS", "C:\\WC\\DISP\\top.bbs", "C:\\WC\\DISP\\top.asc"},
      // No extension of the selected type after the first character:
      // ".asc" is appended to the whole name.
      {".BBS", "hello1.ans", "hello1.ans.asc"},
      {".ANS", "HELLO1.BBS", "HELLO1.BBS.asc"},
      {".BBS", ".bbs", ".bbs.asc"},
      {".BBS", "hello1", "hello1.asc"},
      {".BBS", "hello1.asc", "hello1.asc.asc"},
      {".BBS", "hello1.Bbs", "hello1.Bbs.asc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeriveDuplicateName(c.ext, c.name), c.duplicate) << c.ext << " " << c.name;
  }
}

}  // namespace
}  // namespace tolvane
