/*
 * Checks the operations on the list of poster records: search, append, add, walk and finding the
 * sentinel. Each test writes a whole file image, opens it as fixed-size records and compares bytes
 * or record numbers, which count from 0.
 */
#include "support/post_count_file.h"

#include <gtest/gtest.h>

#include "platform/program_stop.h"
#include "support/fake_file_system.h"
#include "support/program_stop_of.h"
#include "support/record_bytes.h"

namespace tolvane {
namespace {

class PostCountFileTest : public ::testing::Test {
 protected:
  RecordFile OpenDat(const std::string& bytes) {
    fs_.Create("TOLVANE.DAT", bytes);
    return RecordFile(fs_.Open("Tolvane.Dat", OpenMode::kReadWrite), PosterRecord::kSize);
  }
  FakeFileSystem fs_;
  PosterRecord current_;  // where every record read lands
};

TEST_F(PostCountFileTest, AppendMovesTheSentinelAndLeavesStaleRecordsFurtherOn) {
  const std::string stale = PosterBytes("OLD ONE", 9) + PosterBytes("OLD TWO", 8);
  RecordFile file = OpenDat(PosterBytes("ANN LEE", 12) + SentinelBytes() + stale);
  // The search ends at the sentinel and never reaches the stale records. As in a merge, the append
  // follows a search that found nothing.
  EXPECT_FALSE(FindPoster(file, current_, "BOB RAY"));
  AppendPoster(file, current_, "BOB RAY", 0);
  EXPECT_EQ(*fs_.Read("tolvane.dat"), PosterBytes("ANN LEE", 12) + PosterBytes("BOB RAY", 0) +
                                          SentinelBytes() + PosterBytes("OLD TWO", 8));
  EXPECT_EQ(FindSentinel(file), 2);
}

TEST_F(PostCountFileTest, FindAndAddMatchNamesExactly) {
  RecordFile file = OpenDat(PosterBytes("JOHN DOE", 1) + PosterBytes("John Doe", 2) +
                            PosterBytes("John Doe ", 3) + SentinelBytes());
  auto found = FindPoster(file, current_, "John Doe");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, 1);
  AddToPoster(file, current_, *found, 5);
  // Record 1 starts at byte 259 and its count lies 256 bytes further on, low byte first: 2 + 5 =
  // 7.
  EXPECT_EQ(fs_.Read("TOLVANE.DAT")->substr(259 + 256, 2), std::string("\x07\x00", 2));
  EXPECT_FALSE(FindPoster(file, current_, "john doe"));
}

TEST_F(PostCountFileTest, AddStopsAtTheLargestCount) {
  RecordFile file = OpenDat(PosterBytes("BUSY", 32767) + SentinelBytes());
  ASSERT_TRUE(FindPoster(file, current_, "BUSY"));
  // Another 1 would wrap the signed 16-bit count round to -32768.
  AddToPoster(file, current_, 0, 1);
  EXPECT_EQ(PosterRecord::Decode(*fs_.Read("TOLVANE.DAT")).post_count, 32767);
}

TEST_F(PostCountFileTest, ListsWithoutASentinelStopWithError100) {
  RecordFile file = OpenDat(PosterBytes("A", 1) + PosterBytes("B", 2));
  // Without a sentinel this returns the number of records, 2, and does not stop as the search and
  // the walk do.
  EXPECT_EQ(FindSentinel(file), 2);
  EXPECT_EQ(StopOf([&] { FindPoster(file, current_, "C"); }).exit_code(), 100);
  int visited = 0;
  EXPECT_THROW(WalkList(file, [&](const PosterRecord&) { ++visited; }), ProgramStop);
  EXPECT_EQ(visited, 2);
}

}  // namespace
}  // namespace tolvane
