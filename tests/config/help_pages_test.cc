#include "config/help_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/program_stop.h"
#include "platform/screen_model.h"
#include "support/test_console.h"

namespace tolvane {
namespace {

struct Line {
  int colour;
  std::string text;
};
using Page = std::vector<Line>;

// The pages as they stand on the screen at each wait, from the golden
// transcript (see the file's head for its form).
std::vector<Page> GoldenPages() {
  std::ifstream in(TOLVANE_HELP_GOLDEN, std::ios::binary);
  EXPECT_TRUE(in) << TOLVANE_HELP_GOLDEN;
  std::vector<Page> pages;
  std::string row;
  while (std::getline(in, row)) {
    if (row.empty() || row[0] == '#') continue;
    if (row.rfind("== page", 0) == 0) {
      pages.emplace_back();
      continue;
    }
    const size_t bar = row.find('|');
    EXPECT_TRUE(bar != std::string::npos && row.back() == '|' && !pages.empty()) << row;
    pages.back().push_back(
        {std::stoi(row.substr(0, bar)), row.substr(bar + 1, row.size() - bar - 2)});
  }
  return pages;
}

// Checks that PAGE stands on the rows above the cursor row 25 of SCREEN.
void ExpectPage(const ScreenModel& screen, const Page& page, const char* name) {
  const int first_row = 25 - static_cast<int>(page.size());
  for (size_t i = 0; i < page.size(); ++i) {
    const int row = first_row + static_cast<int>(i);
    const Line& line = page[i];
    // One column more than the text, so trailing blanks count.
    EXPECT_EQ(screen.TextAt(1, row, static_cast<int>(line.text.size()) + 1), line.text + " ")
        << name << " line " << i + 1;
    if (!line.text.empty()) {
      EXPECT_EQ(screen.ColourAt(1, row), line.colour) << name << " line " << i + 1;
      EXPECT_EQ(screen.ColourAt(static_cast<int>(line.text.size()), row), line.colour)
          << name << " line " << i + 1;
    }
  }
  EXPECT_EQ(screen.Row(), 25) << name;
  EXPECT_EQ(screen.Column(), 1) << name;
}

TEST(HelpPagesTest, ThreePagesEachWaitingForEnter) {
  TestConsole console;
  std::vector<ScreenModel> frames;  // as shown before every key
  console.SetFrameListener([&](const ScreenModel& screen) { frames.push_back(screen); });
  console.WriteLine("left over from the menu");
  const std::string page1_keys = "abc\r";  // typed text is echoed and not used
  const std::string page2_keys = "ok\r";
  console.Type(page1_keys + page2_keys + "\r");

  ShowConfigurationHelp(console);
  EXPECT_EQ(console.keys.Remaining(), 0u);

  const std::vector<Page> pages = GoldenPages();
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(frames.size(), page1_keys.size() + page2_keys.size() + 1);
  ExpectPage(frames[0], pages[0], "page 1");
  ExpectPage(frames[page1_keys.size()], pages[1], "page 2");
  ExpectPage(frames.back(), pages[2], "page 3");

  // The first page begins on a cleared screen.
  EXPECT_EQ(frames[0].TrimmedText(1), " DISPLAY TYPES");
  // Page 1 waits in green, page 2 in white: the echo shows it.
  EXPECT_EQ(frames[1].TextAt(1, 25, 1), "a");
  EXPECT_EQ(frames[1].ColourAt(1, 25), colour::kGreen);
  EXPECT_EQ(frames[page1_keys.size() + 1].ColourAt(1, 25), colour::kWhite);
  EXPECT_EQ(console.Colour(), colour::kGreen);
}

TEST(HelpPagesTest, EndedInputAtAPauseStopsWithExitCodeOne) {
  TestConsole console;
  console.Type("\r");
  try {
    ShowConfigurationHelp(console);
    FAIL() << "returned";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_code(), 1);
  }
}

}  // namespace
}  // namespace tolvane
