// The lookups into the table of display kinds: what selects a kind, and
// what does not.
#include "store/display_kinds.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvane {
namespace {

// Pins down two ways of matching. A display type is found by the exact text .BBS or .ANS or by
// menu number 1 or 2, and near misses such as .bbs give no type. A display kind is read from a
// file name's extension in upper or lower case, or from a short name.
TEST(DisplayKindsTest, OnlyTheExactDisplayExtOrMenuNumberSelectsAType) {
  EXPECT_EQ(DisplayTypeOf(".BBS"), DisplayType::kWildcat);
  EXPECT_EQ(DisplayTypeOf(".ANS"), DisplayType::kRenegade);
  for (const char* other : {".bbs", ".Ans", ".ASC", ".asc", "", "BBS", ".BBS "}) {
    EXPECT_EQ(DisplayTypeOf(other), std::nullopt) << other;
  }
  EXPECT_EQ(DisplayTypeNumbered(1), DisplayType::kRenegade);
  EXPECT_EQ(DisplayTypeNumbered(2), DisplayType::kWildcat);
  for (int other : {0, 3, -1}) EXPECT_EQ(DisplayTypeNumbered(other), std::nullopt) << other;
}

TEST(DisplayKindsTest, TheKindComesFromTheNameOrTheType) {
  EXPECT_EQ(DisplayKindForName("disp/TOP10.BBS"), DisplayKind::kAtCodes);
  EXPECT_EQ(DisplayKindForName("top10.Asc"), DisplayKind::kAscii);
  EXPECT_EQ(DisplayKindForName("top10.ans"), DisplayKind::kAnsi);
  // The last extension decides: this one is .txt, which falls back to ANSI, as a name without a
  // dot does below.
  EXPECT_EQ(DisplayKindForName("hello1.bbs.txt"), DisplayKind::kAnsi);
  EXPECT_EQ(DisplayKindForName("bbs"), DisplayKind::kAnsi);
  EXPECT_EQ(DisplayKindNamed("bbs"), DisplayKind::kAtCodes);
  EXPECT_EQ(DisplayKindNamed("asc"), DisplayKind::kAscii);
  EXPECT_EQ(DisplayKindNamed("ans"), DisplayKind::kAnsi);
  EXPECT_EQ(DisplayKindNamed("txt"), std::nullopt);
}

}  // namespace
}  // namespace tolvane
