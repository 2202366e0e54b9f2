#include "display/rank_posters.h"

#include <gtest/gtest.h>

#include "display/ranking_indicator.h"
#include "display_board.h"

namespace tolvane {
namespace {

TEST(RankPostersTest, WritesTheRankingListAndDeletesTheTransferList) {
  DisplayBoard board(".BBS", "hello1.bbs", "/board/disp", {"SYSOP"});
  // The last pair lacks its count line: that poster reads as count "".
  board.files.Create("trans.fer", CrLf({"ANN LEE", "12", "SYSOP", "40", "BOB RAY", "12", "CY DEE",
                                        "07", "DOT EVE", "600", "", "0", "EVE"}));
  RankPosters(board.platform, board.run, board.kit);
  EXPECT_EQ(board.files.Read("sort.txt"),
            CrLf({"DOT EVE... 600", "ANN LEE... 12", "BOB RAY... 12"}));
  EXPECT_FALSE(board.files.Exists("trans.fer"));
}

TEST(RankPostersTest, ReplacesARankingListLeftBehind) {
  DisplayBoard board;
  board.files.Create("Sort.txt", CrLf({"STALE... 99", "OLD... 98"}));
  board.files.Create("trans.fer", TransferList({{"ANN", "2"}}));
  RankPosters(board.platform, board.run, board.kit);
  EXPECT_EQ(board.files.Read("sort.txt"), CrLf({"ANN... 2"}));
}

TEST(RankPostersTest, NoRankedPosterGivesAnEmptyRankingList) {
  DisplayBoard board;
  board.files.Create("trans.fer", TransferList({{"ANN", "0"}, {"BOB", "-1"}}));
  RankPosters(board.platform, board.run, board.kit);
  EXPECT_EQ(board.files.Read("sort.txt"), "");
}

TEST(RankPostersTest, MissingTransferListStopsWithError2) {
  DisplayBoard board;
  ProgramStop stop =
      DisplayBoard::StopOf([&] { RankPosters(board.platform, board.run, board.kit); });
  EXPECT_EQ(stop.exit_code(), 2);
  EXPECT_EQ(stop.report(), "Runtime error 2 at opening trans.fer.");
}

TEST(RankPostersTest, AnErrorLeftPendingIsReportedFirst) {
  DisplayBoard board;
  board.files.Create("trans.fer", TransferList({{"ANN", "2"}}));
  LeavePending(board.run, 5, "deleting TOLVANE.LOG");
  ProgramStop stop =
      DisplayBoard::StopOf([&] { RankPosters(board.platform, board.run, board.kit); });
  EXPECT_EQ(stop.report(), "Runtime error 5 at deleting TOLVANE.LOG.");
  EXPECT_TRUE(board.files.Exists("trans.fer"));
}

TEST(RankingIndicatorTest, FiveHundredDrawingsEachColouredThenBackspaced) {
  DisplayBoard board;
  board.random.values = {0, 14, 7};
  board.files.Create("trans.fer", TransferList({}));
  RankPosters(board.platform, board.run, board.kit);

  const auto& calls = board.kit.calls;
  ASSERT_EQ(calls.size(), 3u * kRankingIndicatorDrawings);
  std::string characters;
  for (size_t i = 0; i < calls.size(); i += 3) {
    ASSERT_TRUE(calls[i].is_colour) << i;
    EXPECT_EQ(calls[i].colour, board.random.values[(i / 3) % 3]) << i;
    ASSERT_FALSE(calls[i + 1].is_colour);
    ASSERT_EQ(calls[i + 1].text.size(), 1u);
    characters += calls[i + 1].text;
    EXPECT_EQ(calls[i + 2].text, "\b") << i;
  }
  // Steps 1 to 16, then the same again.
  const std::string turn = ".\xB3/\xC4\\\xB3/\xC4\\\xB3/\xC4\\\xB3..";
  EXPECT_EQ(characters.substr(0, 32), turn + turn);
  EXPECT_EQ(characters.substr(496), turn.substr(0, 4));  // drawings 497 to 500: steps 1 to 4
}

}  // namespace
}  // namespace tolvane
