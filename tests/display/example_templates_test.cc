// The starter templates in examples/ filled by the chain: entries land
// at the placeholder runs, typical entries keep every line's length and
// rank labels, and no line of a published screen passes column 79.
#include <gtest/gtest.h>

#include <regex>

#include "display_board.h"
#include "support/program_runner.h"
#include "support/text_lines.h"

namespace tolvane {
namespace {

// The line as the caller sees it: colour codes take no column.
std::string Visible(const std::string& line) {
  static const std::regex kCodes("\x1b\\[[0-9;]*m|@[0-9A-F]{2}@");
  return std::regex_replace(line, kCodes, "");
}

struct ExampleCase {
  DisplayType type;
  const char* ext;
  const char* name;
  size_t first_visible;  // the columns where the entries show
  size_t second_visible;
  size_t first_width;  // the placeholder runs
  size_t second_width;
};

void PrintTo(const ExampleCase& c, std::ostream* out) { *out << c.ext + 1; }

class ExampleTemplatesTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleTemplatesTest, EntriesFitTheirRuns) {
  const ExampleCase& c = GetParam();
  DisplayBoard board(c.ext, c.name);
  for (const char* name : {"top10.bbs", "top10.ans", "top10.asc"}) {
    board.files.Create(name, ReadExample(name));
  }
  // Ten entries as wide as the runs, with five-digit counts:
  // "AAAA...A... 32000" to "JJJJ...J... 10001".
  for (int i = 0; i < 10; ++i) {
    board.totals.push_back(
        {std::string((i < 5 ? c.first_width : c.second_width) - 9, static_cast<char>('A' + i)),
         static_cast<int16_t>(i < 5 ? 32000 - i : 10010 - i)});
  }
  ASSERT_EQ(board.Run(c.type).exit_code(), 0);

  const std::vector<std::string> templ =
      SplitCrLf(ReadExample(c.type == DisplayType::kWildcat ? "top10.bbs" : "top10.ans"));
  const std::vector<std::string> published =
      SplitCrLf(*board.files.Read(std::string("/board/disp/") + c.name));
  ASSERT_GE(templ.size(), 16u);
  ASSERT_EQ(published.size(), templ.size() - 1);
  for (const std::string& line : published) EXPECT_LE(Visible(line).size(), 79u) << line;
  for (size_t i = 0; i < 5; ++i) {
    const std::string& line = published[6 + i];
    EXPECT_EQ(line.size(), templ[6 + 2 * i].size()) << line;
    const std::string shown = Visible(line);
    EXPECT_EQ(shown.substr(c.first_visible - 4, 3), std::to_string(i + 1) + ". ") << shown;
    EXPECT_EQ(shown.substr(c.first_visible - 1, c.first_width),
              std::string(c.first_width - 9, static_cast<char>('A' + i)) + "... " +
                  std::to_string(32000 - i));
    EXPECT_EQ(shown.substr(c.second_visible - 5, 4),
              std::string(i == 4 ? "" : " ").append(std::to_string(i + 6)) + ". ");
    EXPECT_EQ(shown.substr(c.second_visible - 1),
              std::string(c.second_width - 9, static_cast<char>('A' + 5 + i)) + "... " +
                  std::to_string(10005 - i));
  }
  // The ASCII copy: the same for its own runs.
  const std::vector<std::string> duplicate = SplitCrLf(*board.files.Read("/board/disp/hello1.asc"));
  const std::vector<std::string> ascii = SplitCrLf(ReadExample("top10.asc"));
  ASSERT_EQ(duplicate.size(), ascii.size() - 2);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(duplicate[6 + i].size(), ascii[6 + 2 * i].size());
  for (const std::string& line : duplicate) EXPECT_LE(line.size(), 79u) << line;
  for (const std::string& line : ascii) {
    for (char ch : line) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "plain ASCII: " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    StarterTemplates, ExampleTemplatesTest,
    testing::Values(ExampleCase{DisplayType::kWildcat, ".BBS", "hello1.bbs", 13, 46, 29, 34},
                    ExampleCase{DisplayType::kRenegade, ".ANS", "hello1.ans", 13, 46, 29, 34}),
    [](const testing::TestParamInfo<ExampleCase>& param_info) {
      return std::string(param_info.param.ext + 1);
    });

}  // namespace
}  // namespace tolvane
