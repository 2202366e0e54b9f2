/*
 * Feeds name and count pairs to a ranking and compares the finished text lines, in order. A pair
 * first has to pass the count and exclusion rules; what remains is sorted, its name is made
 * harmless to the display codes, and name, three dots and count are joined and cut to 255
 * characters.
 */
#include "display/poster_ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

std::vector<std::string> Rank(const std::vector<std::pair<std::string, int16_t>>& pairs,
                              const std::array<std::string, 5>& excluded = {}) {
  PosterRanking ranking(excluded);
  for (const auto& [name, count] : pairs) ranking.Add(name, count);
  std::vector<std::string_view> lines = ranking.Lines();
  // The lines arrive as views, so they are copied into strings that do not depend on the local
  // ranking, which ends with this call.
  return {lines.begin(), lines.end()};
}

// ANN LEE and CY DEE both have 12 and keep the order in which they were added.
TEST(PosterRankingTest, HighestFirstAndTiesInListOrder) {
  EXPECT_EQ(
      Rank({{"ANN LEE", 12},
            {"BOB RAY", 3},
            {"NIGHT OWL", 42},
            {"CY DEE", 12},
            {"DOT EVE", 3},
            {"", 0}}),
      (Lines{"NIGHT OWL... 42", "ANN LEE... 12", "CY DEE... 12", "BOB RAY... 3", "DOT EVE... 3"}));
}

TEST(PosterRankingTest, ControlBytesOfANameAreWrittenAsBlanks) {
  // The length is given because the name holds a NUL byte, which would otherwise end it early.
  // Bytes below 0x20 and 0x7F turn into blanks; 0x80 and up stay.
  const std::string name("\x1B[2JEVIL\x07\x7F\x00\x1F\x80\xAF\xFF~", 16);
  EXPECT_EQ(Rank({{name, 3}}), (Lines{" [2JEVIL    \x80\xAF\xFF~... 3"}));
}

TEST(PosterRankingTest, ANameFormsNoCodeAndKeepsItsLength) {
  const std::string a = "\xE0";  // what stands for "@"
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"@CLS@", a + "CLS" + a},
      {"@0C@BOB", a + "0C" + a + "BOB"},
      {"@PAUSE@", a + "PAUSE" + a},
      {"B@D", "B" + a + "D"},  // a lone @ could pair with one of the template
      {"%PA", " PA"},
      {"%pA", " pA"},
      {"%PAUL", " PAUL"},
      {"50%", "50 "},  // bytes behind the name could complete these
      {"X%P", "X P"},
      {"X%p", "X p"},
      {"100% BOB", "100% BOB"},
      {"%PX", "%PX"},
      {"PAUL", "PAUL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rank({{c.name, 3}}), (Lines{c.shown + "... 3"})) << c.name;
  }
  // Exclusion looks at the name as it stands.
  EXPECT_EQ(Rank({{"@CLS@", 3}, {"%PA", 2}, {"ANN", 1}}, {"@CLS", "%P"}), (Lines{"ANN... 1"}));
}

// The counts span the whole int16_t range, so a sort that negated or subtracted in 16 bits would
// go wrong at the ends.
TEST(PosterRankingTest, EveryCountFromOneUpIsRanked) {
  // 500 and more rank like any other count; 0 and below never.
  EXPECT_EQ(Rank({{"A", 499},
                  {"B", 500},
                  {"C", 32767},
                  {"D", 1},
                  {"E", 0},
                  {"F", -5},
                  {"G", -32768},
                  {"H", 1000}}),
            (Lines{"C... 32767", "H... 1000", "B... 500", "A... 499", "D... 1"}));
}

// An excluded name matches as a case-sensitive prefix: SYSOP removes SYSOPS, but not SYS, sysop or
// A SYSOP. Empty fields between the used ones do not end the list.
TEST(PosterRankingTest, ExcludedNamesKeepOffEveryNameTheyBegin) {
  std::array<std::string, 5> excluded = {"", "SYSOP", "", "", "GUEST"};
  EXPECT_EQ(Rank({{"SYSOP", 9},
                  {"SYSOPS", 8},
                  {"SYS", 7},
                  {"sysop", 6},
                  {"GUEST USER", 5},
                  {"A SYSOP", 4}},
                 excluded),
            (Lines{"SYS... 7", "sysop... 6", "A SYSOP... 4"}));
}

// An empty string begins every name, so a plain prefix test would remove everybody.
TEST(PosterRankingTest, EmptyExcludedFieldsExcludeNobody) {
  EXPECT_EQ(Rank({{"", 3}, {"ANN", 2}}), (Lines{"... 3", "ANN... 2"}));
}

// 253 characters and "... 12" make 259; the cut leaves two of the dots and loses the count.
TEST(PosterRankingTest, LinesAreCutAt255Characters) {
  const std::string name(253, 'N');
  EXPECT_EQ(Rank({{name, 12}}), (Lines{name + ".."}));
}

}  // namespace
}  // namespace tolvane
