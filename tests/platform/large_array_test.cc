#include "platform/large_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace tolvane {
namespace {

// Growing past the room reserved keeps every value, in big steps (a
// region of several huge pages) as in small ones.
TEST(LargeArrayTest, GrowingKeepsTheValuesAndNewRoomIsZero) {
  for (size_t count : {size_t{3}, size_t{17}, size_t{3'000'000}}) {
    LargeArray<uint32_t> values(2);
    for (size_t i = 0; i < count; ++i) values.PushBack(static_cast<uint32_t>(i * 7 + 1));
    ASSERT_EQ(values.size(), count);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(values[i], i * 7 + 1) << "at " << i;
    values.Resize(count + 5);
    for (size_t i = count; i < count + 5; ++i) EXPECT_EQ(values[i], 0u);
    // Cut and grown again: what was cut away comes back as zero.
    values.Resize(1);
    values.Resize(3);
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[1], 0u);
    EXPECT_EQ(values[2], 0u);
  }
}

TEST(LargeArrayTest, AppendsBytesAndMovesWithoutCopies) {
  LargeArray<char> bytes;
  bytes.Append("SYSOP", 5);
  bytes.Append(" JONES", 6);
  const char* data = bytes.data();
  LargeArray<char> moved = std::move(bytes);
  EXPECT_EQ(moved.data(), data);
  EXPECT_EQ(std::string(moved.data(), moved.size()), "SYSOP JONES");
  EXPECT_EQ(bytes.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from array is empty
}

}  // namespace
}  // namespace tolvane
