// The day's callers: one number per name as written, and every name met
// found again from a record's name field, whatever stands behind the name.
#include "update/day_callers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// A record's name field: the length byte, NAME, then JUNK to the end.
std::string Field(const std::string& name, char junk) {
  std::string field(ShortString<255>::kSize, junk);
  field[0] = static_cast<char>(name.size());
  name.copy(field.data() + 1, name.size());
  return field;
}

TEST(DayCallersTest, ANameIsOneCallerAsWritten) {
  DayCallers callers;
  EXPECT_EQ(callers.Meet("ANN LEE"), 0u);
  EXPECT_EQ(callers.Meet("ann lee"), 1u) << "case makes another caller";
  EXPECT_EQ(callers.Meet("ANN LEE "), 2u) << "so does a blank";
  EXPECT_EQ(callers.Meet("ANN LEE"), 0u);
  EXPECT_EQ(callers.Meet(std::string(300, 'N')), callers.Meet(std::string(255, 'N')))
      << "a record holds 255 characters";
  callers.Add(0, 3);
  callers.Add(0, DayCallers::kPostsAtMost);
  callers.Add(1, 0);
  EXPECT_EQ(callers.Posts(0), DayCallers::kPostsAtMost);
  EXPECT_EQ(callers.Posts(1), 0);
  EXPECT_EQ(callers.Name(2), "ANN LEE ");
  EXPECT_EQ(callers.Find("ANN  LEE"), -1);
}

// Names of every length, many alike in their first and last eight bytes,
// and enough of them that the table grows several times.
TEST(DayCallersTest, EveryNameMetIsFoundFromARecord) {
  std::mt19937 random(259);
  std::vector<std::string> names;
  for (size_t length = 0; length <= 255; ++length) {
    for (int variant = 0; variant < 12; ++variant) {
      std::string name(length, 'A');
      for (char& c : name) c = static_cast<char>("AB \xAF"[random() % 4]);
      names.push_back(name);
    }
  }
  DayCallers callers;
  for (const std::string& name : names) callers.Meet(name);
  callers.BuildFilter();
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const int64_t caller = callers.Find(name);
    ASSERT_GE(caller, 0);
    EXPECT_EQ(callers.Name(static_cast<uint32_t>(caller)), name);
    for (char junk : {'\0', 'A', '\xFF'}) ASSERT_TRUE(callers.MayHold(Field(name, junk).data()));
  }
  DayCallers none;
  none.BuildFilter();
  EXPECT_FALSE(none.MayHold(Field("ANN", 'x').data()));
}

}  // namespace
}  // namespace tolvane
