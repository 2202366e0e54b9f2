#include "config/help_pages.h"

#include <gtest/gtest.h>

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

constexpr int H = colour::kWhite;  // headings and pauses
constexpr int B = colour::kGreen;  // body text
const std::string kPause = "                     Press [ENTER] to continue";

const std::vector<Line> kPage1 = {
    {H, " DISPLAY TYPES"},
    {H, "--------------"},
    {B, ""},
    {B, "when asked to enter the number of the display type to use,"},
    {B, "above the question there are two choices : "},
    {B, ""},
    {B, " 1. Renegade       .ANS"},
    {B, " 2. Wildcat!       .BBS"},
    {B, ""},
    {B, "Enter the number coresponding to the type of display your bbs"},
    {B, "uses.  For instance, Renegade uses ansi format to display pictures"},
    {B, "and Wildcat! uses a .BBS, or @ code style format to display"},
    {B, "picture files."},
    {B, ""},
    {B, ""},
    {H, "NAME OF DISPLAY FILE"},
    {H, "--------------------"},
    {B, "When you are asked to enter the name of the diplay file to create"},
    {B, "enter the name of the file that you wish to show up on your system."},
    {B, "An example of that would be if you run a Wildcat!, and you would"},
    {B, "like to make your display a hello screen, you would type in :"},
    {B, "    Hello6.bbs, or what ever number you would like to name it."},
    {H, ""},
    {H, kPause},
};

const std::vector<Line> kPage2 = {
    {B, ""},
    {B, "You could make it either a bulletin, or a hello screen."},
    {B, ""},
    {H, "ENTERING THE PATH"},
    {H, "-----------------"},
    {B, ""},
    {B, "When you are asked to enter the path to the directory you wish to"},
    {B, "save your display file to, just enter the path, with NO trailing"},
    {B, "backslash, to your display directory.  For instance, if you are"},
    {B, "creating a hello screen with Wildcat!, enter the path to the"},
    {B, "wildcat\\disp directory.  i.e.  C:\\Wildcat\\disp"},
    {B, "if you are creating a bulletin, then enter the wildcat\\bull directory"},
    {B, "i.e. C:\\wildcat\\bull"},
    {H, ""},
    {H, "EXCLUDING NAMES FROM TOP10 LIST"},
    {H, "-------------------------------"},
    {B, ""},
    {B, " you can exclude up to 5 names with Tolvane.  These names you enter"},
    {B, " will NOT show up on the top10 list.  when it says, \" Enter a name you wish"},
    {B, "to exclude\", make sure to add two entries, one for \" LOCAL \" and one for"},
    {B, "the sysop's name.  The other three are left over for additional name's"},
    {B, "such as a co-sysop, or any other name(s) you wish to use."},
    {B, ""},
    {H, kPause},
};

const std::vector<Line> kPage3 = {
    {B, ""},
    {B, "NOTE - make sure do add the LOCAL name to the exclude list, because when"},
    {B, "you use the Motley Title door in local mode, to validate/unvalidate titles"},
    {B, "and or add/write messages, the name LOCAL will show up on the Top10 list."},
    {B, ""},
    {H, "EDITING YOUR CURRENT CONFIGURATION SETTINGS"},
    {H, "-------------------------------------------"},
    {H, ""},
    {B, "You can edit the current configuration settings, by pressing 'E' at the main"},
    {B, "menu.  Here you can make changes to your settings by following the commands"},
    {B, "in the edit menu"},
    {H, ""},
    {H, kPause},
};

// Checks that PAGE stands on the rows above the cursor row 25 of SCREEN.
void ExpectPage(const ScreenModel& screen, const std::vector<Line>& page, const char* name) {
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

  ASSERT_EQ(frames.size(), page1_keys.size() + page2_keys.size() + 1);
  ExpectPage(frames[0], kPage1, "page 1");
  ExpectPage(frames[page1_keys.size()], kPage2, "page 2");
  ExpectPage(frames.back(), kPage3, "page 3");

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
