#include "update/date_stripping.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tolvane {
namespace {

std::string Stripped(const std::string& line) {
  std::string scratch;
  return std::string(StripDates(line, scratch));
}

// The rule word for word: twelve searches to choose, one per deletion.
std::string ReferenceStrip(std::string line) {
  const std::vector<std::string> patterns = {" 1/", " 2/", " 3/", " 4/",  " 5/",  " 6/",
                                             " 7/", " 8/", " 9/", " 10/", " 11/", " 12/"};
  const std::string* chosen = nullptr;
  for (const std::string& p : patterns) {
    size_t at = line.find(p);
    if (at != std::string::npos && at + 1 >= 5) chosen = &p;
  }
  if (!chosen) return line;
  for (size_t at = line.find(*chosen); at != std::string::npos && at + 1 >= 5;
       at = line.find(*chosen)) {
    line.erase(at, 79);
  }
  return line;
}

TEST(StripDatesTest, Rules) {
  struct Case {
    std::string line;
    std::string expected;
  };
  const std::string filler(76, 'x');
  const std::vector<Case> cases = {
      {"JOHN DOE 12/25/1996 10:15pm", "JOHN DOE"},
      {"JOHN DOE 1/5/1997", "JOHN DOE"},
      {"posting a message 3/7/1997 9:00am", "posting a message"},
      {"AB 3/4/1997", "AB 3/4/1997"},                  // pattern at character 3
      {"ABC 3/4/1997", "ABC 3/4/1997"},                // character 4
      {"ABCD 3/4/1997", "ABCD"},                       // character 5
      {" 7/4/1997 JOHN", " 7/4/1997 JOHN"},            // date at character 1
      {"ANN 3/ X 12/25/1996", "ANN 3/ X"},             // the later pattern wins
      {"BOBBY 12/1/1997 3/4", "BOBBY"},                // " 12/" chosen, " 3/" went with it
      {"BOB 12/1/1997 3/4", "BOB 12/1/1997"},          // " 12/" at character 4: " 3/" is cut
      {"AB 1/ CDEF 1/2/1997", "AB 1/ CDEF 1/2/1997"},  // first " 1/" at character 3 blocks
      {"ABCD 1/" + filler + " 1/2", "ABCD"},           // deleted again after the first cut
      {"JOE 13/1/1997", "JOE 13/1/1997"},              // no month 13
      {"JOE 1 /1997", "JOE 1 /1997"},
      {"JOEY 10/1/2001", "JOEY"},
      {"JOEY 11/1/2001", "JOEY"},
      {"JOE 10/1/2001", "JOE 10/1/2001"},  // a three-letter name keeps its date
      {"", ""},
      {std::string("N\0AM 2/2", 8), std::string("N\0AM", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(Stripped(c.line), c.expected) << c.line;
}

TEST(StripDatesTest, AgreesWithTheRuleOnRandomLines) {
  std::mt19937 random(1997);
  const std::string alphabet = "  /0121x";
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 200, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(Stripped(line), ReferenceStrip(line)) << line;
    std::string scratch;
    ASSERT_EQ(StripDates(std::string_view(line), scratch), ReferenceStrip(line)) << line;
  }
}

// The one pass that strips and classifies gives what the two steps give,
// on lines full of dates, slashes and the action words, whole and cut.
TEST(StripDatesTest, StrippingAndClassifyingInOnePassAgreesWithTheTwoSteps) {
  std::mt19937 random(1997);
  const std::vector<std::string> pieces = {
      " ",    "/",    "1",       "2",     " 1/",       " 12/", "x",
      "p",    "post", "posting", "reply", "rep",       "add",  "ad",
      "read", "rea",  "r",       "a",     " 3/6/1997", "READ", std::string(80, 'y')};
  for (int round = 0; round < 40000; ++round) {
    std::string line;
    const size_t count = random() % 12;
    for (size_t i = 0; i < count; ++i) line += pieces[random() % pieces.size()];
    std::string scratch, scratch_too;
    const std::string_view two_steps = StripDates(line, scratch);
    LineKind kind;
    const std::string_view one_pass = StripDatesAndClassify(line, scratch_too, &kind);
    ASSERT_EQ(one_pass, two_steps) << line;
    ASSERT_EQ(kind, ClassifyLine(two_steps)) << line;
  }
}

}  // namespace
}  // namespace tolvane
