/*
 * Reads poster lists from files made in memory and checks where reading stops, what happens when a
 * file ends too early, and that a long list comes through whole. ListOf turns bytes into a list
 * under a given end rule, and Posters turns the list back into text that can be compared in order.
 * A missing end is not an error of the read itself: the list reports it, and the caller decides
 * whether to stop.
 */
#include "store/poster_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/program_stop_of.h"
#include "support/record_bytes.h"

namespace tolvane {
namespace {

// "NAME COUNT" of each poster, in list order.
std::vector<std::string> Posters(const PosterList& list) {
  std::vector<std::string> posters;
  // Returning true asks for the next poster. Looking up the place again checks that At and ForEach
  // agree.
  list.ForEach([&](PosterList::Place place, const PosterList::Poster& poster) {
    EXPECT_EQ(list.At(place).name, poster.name);
    posters.push_back(std::string(poster.name) + " " + std::to_string(poster.count));
    return true;
  });
  EXPECT_EQ(posters.size(), list.size());
  return posters;
}

PosterList ListOf(const std::string& bytes, ListEnd end) {
  // These files are gone once the function returns, so the list must hold all it needs by itself.
  FakeFileSystem files;
  files.Create("TOLVANE.DAT", bytes);
  return ReadPosterList(files, "Tolvane.Dat", end);
}

// ODD has end flag 2. The first rule ends the list there, so ANN alone is left; the second passes
// over it and ends at the sentinel's flag 1. Neither reaches STALE.
TEST(PosterListTest, EachReaderStopsAtItsEnd) {
  const std::string bytes =
      PosterBytes("ANN", 3) + PosterBytes("ODD", -2, 2) + SentinelBytes() + PosterBytes("STALE", 9);
  const PosterList list = ListOf(bytes, ListEnd::kAnyEndFlag);
  EXPECT_TRUE(list.reaches_end());
  EXPECT_EQ(Posters(list), (std::vector<std::string>{"ANN 3"}));
  const PosterList browsed = ListOf(bytes, ListEnd::kEndFlagOne);
  EXPECT_TRUE(browsed.reaches_end());
  EXPECT_EQ(Posters(browsed), (std::vector<std::string>{"ANN 3", "ODD -2"}));
  EXPECT_TRUE(ListOf(SentinelBytes(), ListEnd::kAnyEndFlag).reaches_end());
}

TEST(PosterListTest, AFileThatEndsFirstGivesAListWithoutItsEnd) {
  // No bytes at all, a whole record without a sentinel, and a sentinel that lacks its last byte.
  // The part record is not counted, so the last two both give a size of 1.
  for (const std::string& bytes : {std::string(), PosterBytes("ANN", 3),
                                   PosterBytes("ANN", 3) + SentinelBytes().substr(0, 258)}) {
    const PosterList list = ListOf(bytes, ListEnd::kAnyEndFlag);
    EXPECT_FALSE(list.reaches_end()) << bytes.size();
    EXPECT_EQ(list.size(), bytes.empty() ? 0u : 1u);
    const ProgramStop stop = StopOf([&] { list.StopPastEnd(); });
    EXPECT_EQ(stop.exit_code(), dos::kReadPastEnd);
    EXPECT_EQ(stop.report(), "Runtime error 100 at reading Tolvane.Dat.");
  }
  FakeFileSystem files;
  EXPECT_EQ(StopOf([&] { ReadPosterList(files, "Tolvane.Dat", ListEnd::kAnyEndFlag); }).exit_code(),
            dos::kFileNotFound);
}

TEST(PosterListTest, ALongListCrossesPiecesAndBlocksWhole) {
  // 5,000 records span two pieces of the read; 5,000 names of 255 bytes
  // fill more than one block of the list.
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    std::string name = std::to_string(i);
    // Lengths vary: every third name is filled up to 255 bytes, and the others grow by 0 to 6.
    // Name 5 gets five fill bytes and is 6 long; name 7 gets none.
    name.resize(i % 3 == 0 ? 255 : name.size() + static_cast<size_t>(i % 7), '\xB0');
    // The counts run through the whole 16-bit range and wrap: 0 gives -32768, 1771 gives 32759,
    // and 1772 gives 32796, which is stored as -32740.
    const auto count = static_cast<int16_t>(i * 37 - 32768);
    bytes += PosterBytes(name, count);
    expected.push_back(name + " " + std::to_string(count));
  }
  bytes += SentinelBytes();
  const PosterList list = ListOf(bytes, ListEnd::kAnyEndFlag);
  EXPECT_TRUE(list.reaches_end());
  EXPECT_EQ(Posters(list), expected);
}

}  // namespace
}  // namespace tolvane
