// The sorting of runs of plain lines, with vector instructions and one by
// one, against the rules step by step: StripDates, then ClassifyLine of
// what stays. The lines are built from the pieces the rules look at, put
// where the vector pass looks (on both sides of its 32- and 64-byte
// marks, near a run's end) and as far as 255 characters.
#include "update/plain_line_kinds.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "update/date_stripping.h"
#include "update/line_classifier.h"

namespace tolvane {
namespace {

struct Expected {
  LineKind kind;
  std::string name;  // of a name line
};

// The rules step by step, for every line that is not empty once stripped.
std::vector<Expected> ByTheRules(const std::vector<std::string>& lines) {
  std::vector<Expected> expected;
  for (const std::string& line : lines) {
    std::string scratch;
    const std::string_view stripped = StripDates(line, scratch);
    if (stripped.empty()) continue;
    const LineKind kind = ClassifyLine(stripped);
    expected.push_back({kind, kind == LineKind::kNameLine ? std::string(stripped) : ""});
  }
  return expected;
}

std::vector<Expected> Sorted(const std::string& run, LineSorting how) {
  std::vector<Expected> got;
  SortedLines sorted;
  for (std::string_view rest = run; !rest.empty();) {
    const size_t used = SortPlainLines(rest, sorted, how);
    EXPECT_GT(used, 0u);
    EXPECT_EQ(rest.substr(0, used).size() >= 2 ? rest.substr(used - 2, 2) : "", "\r\n");
    for (size_t i = 0; i < sorted.count; ++i) {
      got.push_back({sorted.kinds[i], sorted.kinds[i] == LineKind::kNameLine
                                          ? std::string(sorted.names[i])
                                          : std::string(sorted.names[i].empty() ? "" : "?")});
    }
    rest.remove_prefix(used);
  }
  return got;
}

std::string RandomLine(std::mt19937& random) {
  const std::vector<std::string> pieces = {
      " ",       "/",     "1",    "2",     "0",    " 1/",   " 9/", " 10/", " 11/",      " 12/",
      " 13/",    "x",     "p",    "post",  "g",    "y",     "d",   "ad",   "posting",   "reply",
      "rep",     "add",   "read", "rea",   "r",    "a",     "e",   "READ", " 3/6/1997", "JOHN",
      "\xAF",    "\x9A",  "Add",  "addd",  "repl", "ostin", "ly",  "eply", " 1/1/1996", "am",
      "reading", "sting", "dd",   "r ead", "12:",  " 4/"};
  std::string line;
  const size_t count = random() % 14;
  for (size_t i = 0; i < count; ++i) line += pieces[random() % pieces.size()];
  switch (random() % 10) {
    case 0:  // long, so that a date in the middle joins what is around it
      line.insert(random() % (line.size() + 1), std::string(random() % 120, 'q'));
      break;
    case 1:  // across the vector pass's marks
      line.insert(0, std::string(20 + random() % 40, 'N'));
      break;
    default:
      break;
  }
  if (line.size() > 255) line.resize(255);
  return line;
}

TEST(PlainLineKindsTest, SortsAsTheRulesDo) {
  std::mt19937 random(1996);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> lines(1 + random() % 400);
    for (std::string& line : lines) line = RandomLine(random);
    std::string run;
    for (const std::string& line : lines) run += line + "\r\n";
    const std::vector<Expected> expected = ByTheRules(lines);
    for (LineSorting how : {LineSorting::kFastest, LineSorting::kOneByOne}) {
      const std::vector<Expected> got = Sorted(run, how);
      ASSERT_EQ(got.size(), expected.size()) << "round " << round;
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].kind, expected[i].kind) << "round " << round << " line " << i;
        ASSERT_EQ(got[i].name, expected[i].name) << "round " << round << " line " << i;
      }
    }
  }
}

TEST(PlainLineKindsTest, Cases) {
  struct Case {
    std::string line;
    LineKind kind;
    std::string name;
  };
  const std::string name_of_40(40, 'N');
  const std::string long_name(60, 'N');
  const std::vector<Case> cases = {
      {"HEATHER L BELL 1/1/1996 12:38am", LineKind::kNameLine, "HEATHER L BELL"},
      {"posting a message in FOR SALE 1/1/1996", LineKind::kPostingAction, ""},
      {"read 47 messages in GAMES 1/1/1996", LineKind::kReadingAction, ""},
      {"reply to message #7365 2/15/2000", LineKind::kPostingAction, ""},
      {"Maddie Roe 3/3/1997", LineKind::kPostingAction, ""},                // "add" in the name
      {"Alfred Treadwell", LineKind::kReadingAction, ""},                   // "read" in the name
      {"ALFRED TREAD 4/4/1997 read", LineKind::kNameLine, "ALFRED TREAD"},  // cut off
      {"PAD 1/2/1997 add", LineKind::kPostingAction, ""},  // a date at character 4 stays
      {"JOE ad 1/2/1997 d", LineKind::kNameLine, "JOE ad"},
      {name_of_40 + " 5/5/1997 x", LineKind::kNameLine, name_of_40},  // past the first 32
      {name_of_40 + "read 5/5/1997", LineKind::kReadingAction, ""},
      {long_name + " 5/5/1997 x", LineKind::kNameLine, long_name},  // past the first 64
      {long_name + "read 5/5/1997", LineKind::kReadingAction, ""},
      // A date in the middle: what stays around its deletion comes together.
      {"ABCD 1/" + std::string(76, 'x') + "posting 1/2", LineKind::kPostingAction, ""},
      {"JOHNad 1/" + std::string(76, 'x') + "d X", LineKind::kPostingAction, ""},
      {"JOHN 1/" + std::string(76, 'x') + "ad 1/d", LineKind::kNameLine, "JOHNad"},
  };
  std::string run;
  for (const Case& c : cases) run += c.line + "\r\n";
  run += std::string(70, 'Z') + "\r\n";  // every case well in front of the run's end
  for (LineSorting how : {LineSorting::kFastest, LineSorting::kOneByOne}) {
    const std::vector<Expected> got = Sorted(run, how);
    ASSERT_EQ(got.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(got[i].kind, cases[i].kind) << cases[i].line;
      EXPECT_EQ(got[i].name, cases[i].name) << cases[i].line;
    }
  }
}

TEST(PlainLineKindsTest, EmptyLinesAreLeftOutAndAPieceHoldsAtMostItsShare) {
  std::string run;
  for (int i = 0; i < 300; ++i) run += i % 2 ? "ANN LEE\r\n" : "\r\n";
  SortedLines sorted;
  const size_t used = SortPlainLines(run, sorted);
  EXPECT_EQ(sorted.count, 150u);
  EXPECT_EQ(used, run.size());
  for (int i = 0; i < 600; ++i) run += "read\r\n";
  const size_t first = SortPlainLines(run, sorted);
  EXPECT_EQ(sorted.count, SortedLines::kMost);
  EXPECT_LT(first, run.size());
  EXPECT_EQ(run.substr(first - 2, 2), "\r\n");
}

}  // namespace
}  // namespace tolvane
