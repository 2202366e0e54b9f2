/*
 * Runs the ranking step on listed totals, with the kit and the random source of a test board. The
 * step returns at most ten finished lines, highest count first, and also draws an indicator
 * through the kit. The whole ranking serves as the yardstick for the shortened one, and the
 * recorded calls show each drawing as a colour, a character and a backspace.
 */
#include "display/rank_posters.h"

#include <gtest/gtest.h>

#include "display/poster_ranking.h"
#include "display/ranking_indicator.h"
#include "display_board.h"
#include "support/split_mix.h"

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

TEST(RankPostersTest, RanksTheTotalsWithTheExcludedNamesKeptOff) {
  DisplayBoard board;
  const std::vector<ListedPoster> totals = {{"ANN LEE", 12}, {"SYSOP", 40},    {"BOB RAY", 12},
                                            {"CY DEE", 0},   {"DOT EVE", 600}, {"EVE", -3}};
  EXPECT_EQ(RankPosters(totals, {"SYSOP"}, board.kit, board.random),
            (Lines{"DOT EVE... 600", "ANN LEE... 12", "BOB RAY... 12"}));
  EXPECT_TRUE(RankPosters({{"ANN", 0}}, {}, board.kit, board.random).empty());
}

TEST(RankPostersTest, ANameWithALineEndOrAnEndOfFileByteRanksLikeAnyOther) {
  // Such names come only from a TOLVANE.DAT made elsewhere. Read back
  // from trans.fer they would split their pair, or end the list there.
  DisplayBoard board;
  // The bytes 0D, 1A and 0A each come out as one blank, so BOB keeps a blank before its dots.
  const std::vector<ListedPoster> totals = {{"ANN\rLEE", 5}, {"BOB\x1A", 4}, {"CY\nDEE", 3}};
  EXPECT_EQ(RankPosters(totals, {}, board.kit, board.random),
            (Lines{"ANN LEE... 5", "BOB ... 4", "CY DEE... 3"}));
}

TEST(RankPostersTest, GivesTheTenEntriesADisplayFileShows) {
  DisplayBoard board;
  std::vector<ListedPoster> totals;
  // Counts 1 to 12 give twelve candidates; the two lowest, P1 and P2, fall off, which leaves P3
  // last.
  for (int16_t count = 1; count <= 12; ++count) {
    std::string name(1, 'P');  // GCC 12 warns wrongly about "P" + std::to_string
    name += std::to_string(count);
    totals.push_back({name, count});
  }
  const Lines ranked = RankPosters(totals, {}, board.kit, board.random);
  ASSERT_EQ(ranked.size(), 10u);
  EXPECT_EQ(ranked.front(), "P12... 12");
  EXPECT_EQ(ranked.back(), "P3... 3");
}

TEST(RankPostersTest, AgreesWithTheWholeRankingWhereEqualCountsMeetTheCut) {
  // The step ranks only the posters that can reach the file; ties across
  // the tenth place must still fall in list order.
  for (uint64_t start = 1; start <= 200; ++start) {
    SCOPED_TRACE(start);
    SplitMix64 random(start);
    DisplayBoard board;
    const std::array<std::string, 5> excluded = {"SYS", "", "", "", ""};
    std::vector<ListedPoster> totals;
    const uint32_t posters = random.Below(40);
    for (uint32_t n = 0; n < posters; ++n) {
      std::string name(random.Chance(10) ? "SYS" : "P");
      name += std::to_string(n);
      // Few different counts make ties frequent, and subtracting 1 lets some fall to zero or
      // below, where a poster never ranks.
      totals.push_back({name, static_cast<int16_t>(static_cast<int>(random.Below(6)) - 1)});
    }
    PosterRanking whole(excluded);
    for (const ListedPoster& poster : totals) whole.Add(poster.name, poster.count);
    const std::vector<std::string_view> lines = whole.Lines();
    // A start value may give fewer than ten ranked posters, so the end is limited to the lines
    // there are.
    const Lines expected(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(
                                                            std::min<size_t>(lines.size(), 10)));
    EXPECT_EQ(RankPosters(totals, excluded, board.kit, board.random), expected);
  }
}

TEST(RankingIndicatorTest, FiveHundredDrawingsEachColouredThenBackspaced) {
  DisplayBoard board;
  board.random.values = {0, 14, 7};
  // An empty list is enough here: the number of drawings does not depend on the posters.
  RankPosters({}, {}, board.kit, board.random);

  const auto& calls = board.kit.calls;
  ASSERT_EQ(calls.size(), 3u * kRankingIndicatorDrawings);
  std::string characters;
  for (size_t i = 0; i < calls.size(); i += 3) {
    ASSERT_TRUE(calls[i].is_colour) << i;
    // Three calls make one drawing, so i / 3 is the drawing and its colour repeats after three: i
    // = 9 is drawing 3 and has the first value again.
    EXPECT_EQ(calls[i].colour, board.random.values[(i / 3) % 3]) << i;
    ASSERT_FALSE(calls[i + 1].is_colour);
    ASSERT_EQ(calls[i + 1].text.size(), 1u);
    characters += calls[i + 1].text;
    EXPECT_EQ(calls[i + 2].text, "\b") << i;
  }
  // Steps 1 to 16, then the same again.
  const std::string turn = ".\xB3/\xC4\\\xB3/\xC4\\\xB3/\xC4\\\xB3..";
  EXPECT_EQ(characters.substr(0, 32), turn + turn);
  // 31 whole turns of 16 end at character 496.
  EXPECT_EQ(characters.substr(496), turn.substr(0, 4));  // drawings 497 to 500: steps 1 to 4
}

}  // namespace
}  // namespace tolvane
