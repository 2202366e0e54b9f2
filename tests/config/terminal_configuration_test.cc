// The configuration program on a real terminal: build/tolvane /C in an
// 80 by 25 tmux pane, driven by typed keys and read back from the pane.
// Needs tmux (scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/settings_record.h"
#include "support/program_runner.h"
#include "support/tmux_pane.h"

namespace tolvane {
namespace {

// The glyph is a string because a box character takes three bytes in UTF-8: 79 double bars are 237
// bytes here but 79 columns in the pane.
std::string Repeat(const std::string& glyph, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += glyph;
  return out;
}

const std::string kDoubleBar = "\xE2\x95\x90";
const std::string kBar = "\xE2\x94\x80";

class TerminalConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveTmux()) << "tmux is needed for this test (scripts/install-deps.sh installs it)";
  }
  TempBoard board;
};

TEST_F(TerminalConfigurationTest, MenuDialogueAndEditScreen) {
  TmuxPane pane("config", board.path(), {"/C"});

  // The rows are indexed by screen row counting from 1, so rows[1] is the top line and index 0 is
  // not checked. Trailing blanks are gone from them: the prompt reads "Command :" here, and
  // "Command : C" once a letter is typed.
  std::vector<std::string> rows = pane.WaitFor("Command :");
  EXPECT_EQ(rows[1], Repeat(kDoubleBar, 79));
  EXPECT_EQ(rows[2], "                           -=* CONFIGURATION *=-");
  EXPECT_EQ(rows[9], "(H)elp with configuration");
  EXPECT_EQ(rows[11], "Command :");

  pane.Type("C");
  pane.Enter();
  rows = pane.WaitFor("Display type you wish to use :");
  EXPECT_EQ(rows[1], "\xE2\x94\x8C" + Repeat(kBar, 77) + "\xE2\x94\x90");
  EXPECT_EQ(rows[2],
            "\xE2\x94\x82"
            "Enter selection key 1 or 2..  Use Number 1 for a BBS that "
            "uses strict        \xE2\x94\x82");
  EXPECT_EQ(rows[15], "\xE2\x94\x94" + Repeat(kBar, 77) + "\xE2\x94\x98");
  EXPECT_EQ(rows[17], "Enter the number for the Display type you wish to use :");

  // Each answer is paired with the question that must follow it. Waiting for that text before
  // typing on keeps an answer from arriving early, and leaves the last screen in rows for the
  // checks after the loop.
  const std::pair<std::string, std::string> answers[] = {
      {"2", "Enter the name of display file to create :"},
      {"hello1", "Enter Path :"},
      {"/srv/bbs/disp", "Autoreset Tolvane after how many days"},
      {"7", "Enter the name to exclude from Top10 list 1 of 5:"},
      {"sysop", "Enter another ?"},
  };
  for (const auto& [answer, next] : answers) {
    pane.Type(answer);
    pane.Enter();
    rows = pane.WaitFor(next);
  }
  EXPECT_EQ(rows[17], "Enter the name to exclude from Top10 list 1 of 5: sysop");
  EXPECT_EQ(rows[18], "SYSOP");
  EXPECT_EQ(rows[23], "Enter another ?");

  pane.Type("N");
  pane.Enter();
  rows = pane.WaitFor("(H)elp with configuration");
  EXPECT_EQ(rows[11], "Command :");
  EXPECT_EQ(rows[12], "");

  pane.Type("E");
  pane.Enter();
  rows = pane.WaitFor("Current Configuration Settings");
  const std::vector<std::string> edit = {
      "  Current Configuration Settings",
      Repeat(kDoubleBar, 79),
      "1. Display type : Using .BBS (Wildcat!)",
      "2. Name of Display file created : hello1.BBS",
      "3. Directory That hello1.BBS is created in : /srv/bbs/disp",
      "4. Tolvane will autoreset after 7 days",
      "",
      "5. SYSOP Is excluded from Top10 list",
      "6. <NONE>",
      "7. <NONE>",
      "8. <NONE>",
      "9. <NONE>",
      "",
      " Edit : [ENTER] - Quit & Save       [#1-#9] - Number of entry to change",
      "Command :",
  };
  for (size_t i = 0; i < edit.size(); ++i) EXPECT_EQ(rows[i + 1], edit[i]) << "row " << i + 1;
  EXPECT_NE(pane.Capture(true).find("\x1b[94mUsing .BBS (Wildcat!)"), std::string::npos)
      << "the display type in light blue";

  // The line editor on the terminal: DEL and ^H take back a character,
  // cursor and function keys are ignored.
  pane.Type("4");
  // Unlike the menu, the edit screen acts on the key alone, so no Enter follows the 4.
  rows = pane.WaitFor("Reset Tolvane after how many days");
  EXPECT_EQ(rows[15], "Command :") << "the key is not echoed";
  // 12 loses its 2 to BSpace, 5 makes it 15, C-h brings back 1, and 8 gives 18. If Left or Home
  // moved the cursor, the 8 would land before the 1 and give 81.
  pane.Type("12");
  pane.Press("BSpace Left F5 Home");
  pane.Type("5");
  pane.Press("C-h");
  pane.Type("8");
  // None of the earlier states of the answer reads 18, so a match means that all the keys have
  // been handled.
  rows = pane.WaitFor("(0 = no autoreset) : 18");
  EXPECT_EQ(rows[17], "Reset Tolvane after how many days (0 = no autoreset) : 18");
  pane.Enter();
  pane.WaitFor("autoreset after 18 days");

  // A letter beyond ASCII is stored as its CP437 byte and shown again.
  pane.Type("6");
  pane.WaitFor("make a blank entry");
  pane.Type("ren\xC3\xA9");
  pane.Enter();
  rows = pane.WaitFor("6. REN\xC3\xA9 Is excluded from Top10 list");

  pane.Press("Enter");
  pane.WaitFor("(H)elp with configuration");
  pane.Type("Q");
  pane.Enter();
  EXPECT_EQ(pane.WaitForExit(), "0");

  // The whole record is compared, so a field changed by accident fails the test too. Changing the
  // days from 7 to 18 leaves day_counter at 1.
  SettingsRecord expected;
  expected.reset_days = 18;
  expected.day_counter = 1;
  expected.display_ext.set(".BBS");
  expected.display_file_name.set("hello1.BBS");
  expected.display_dir.set("/srv/bbs/disp");
  expected.excluded_names[0].set("SYSOP");
  expected.excluded_names[1].set("REN\x82");
  EXPECT_EQ(board.Read("Sysop.Dat"), expected.Encode());
}

TEST_F(TerminalConfigurationTest, CtrlCInTheDialogueStoresNothing) {
  TmuxPane pane("config", board.path(), {"/C"});
  pane.WaitFor("Command :");
  pane.Type("C");
  pane.Enter();
  pane.WaitFor("Display type you wish to use :");
  pane.Type("1");
  pane.Enter();
  pane.WaitFor("Enter the name of display file to create :");
  pane.Type("hel");
  pane.Press("C-c");
  EXPECT_EQ(pane.WaitForExit(), "130");
  // The file already exists by now, as zero bytes closed by a 1. The display type was answered
  // with Enter and still is not in it, so the dialogue holds its answers back instead of storing
  // each one.
  EXPECT_EQ(board.Read("Sysop.Dat"), std::string(1133, '\0') + '\x01');
}

const std::vector<std::string> kSizeNotice80x24 = {
    "The screens need 80x25; this terminal",
    "is 80x24. Make it larger to go on.",
    "For plain mode instead, press Ctrl-C",
    "and run the command piped, as in",
    "tolvane /C | cat",
};

TEST_F(TerminalConfigurationTest, ASmallTerminalShowsTheSizeNoticeUntilTheScreenFits) {
  TmuxPane pane("config-small", board.path(), {"/C"}, 80, 24);
  std::vector<std::string> rows = pane.WaitFor("The screens need 80x25");
  for (size_t i = 0; i < kSizeNotice80x24.size(); ++i) EXPECT_EQ(rows[i + 1], kSizeNotice80x24[i]);
  pane.Type("Q");  // nobody sees the prompt: the keys are not taken
  pane.Enter();
  pane.Resize(80, 25);
  rows = pane.WaitFor("Command :");
  EXPECT_EQ(rows[1], Repeat(kDoubleBar, 79));
  EXPECT_EQ(rows[2], "                           -=* CONFIGURATION *=-");
  // The bare prompt and the running program together show that the Q and Enter typed under the
  // notice were dropped, not kept for later.
  EXPECT_EQ(rows[11], "Command :");
  EXPECT_EQ(pane.Status(), "running");

  // Too narrow while the edit screen waits for a key, then larger than
  // the screen: drawn whole again at the top left.
  pane.Type("E");
  pane.Enter();
  pane.WaitFor("Current Configuration Settings");
  // This size is tall enough but too narrow, whereas the pane began wide enough but one row short,
  // so both limits are tested.
  pane.Resize(60, 30);
  pane.WaitFor("is 60x30. Make it larger");
  pane.Resize(100, 30);
  rows = pane.WaitFor("Current Configuration Settings");
  EXPECT_EQ(rows[1], "  Current Configuration Settings");
  EXPECT_EQ(rows[14], " Edit : [ENTER] - Quit & Save       [#1-#9] - Number of entry to change");
  EXPECT_EQ(rows[15], "Command :");
  EXPECT_EQ(pane.Capture().find("The screens need"), std::string::npos);

  // A help page, whose prompt stands on row 25, the same way.
  pane.Enter();
  pane.WaitFor("(H)elp with configuration");
  pane.Type("H");
  pane.Enter();
  rows = pane.WaitFor("Press [ENTER] to continue");
  const std::vector<std::string> help(rows.begin() + 1, rows.begin() + 26);
  pane.Resize(80, 24);
  // Without this wait the next one could match the old help page, still standing from before the
  // resize, and prove nothing about the redraw.
  pane.WaitFor("is 80x24. Make it larger");
  pane.Resize(80, 25);
  rows = pane.WaitFor("Press [ENTER] to continue");
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.begin() + 26), help);
  pane.Press("C-c");
  EXPECT_EQ(pane.WaitForExit(), "130");
}

TEST_F(TerminalConfigurationTest, CtrlZStopsTheProgramAndFgDrawsItsScreenAgain) {
  // Ctrl-Z needs a shell with job control around the program, to take the terminal back and to
  // resume the job with fg.
  TmuxPane pane = TmuxPane::InShell("config-job", board.path());
  pane.WaitFor("$");
  std::string command = TolvaneBinary();  // appended: GCC 12 warns falsely on a + chain
  command += " /C";
  pane.Type(command);
  pane.Enter();
  pane.WaitFor("Command :");
  pane.Type("C");  // typed, not yet entered
  pane.Press("C-z");
  pane.WaitFor("Stopped");
  // The shell has the terminal; the program stands stopped.
  pane.Type("echo state $(cut -d' ' -f3 /proc/$(jobs -p)/stat)");
  pane.Enter();
  // Field 3 of /proc/PID/stat is the process state, and T means stopped. The typed command itself
  // shows "state $(" in the pane, so only its output can match.
  pane.WaitFor("state T");
  pane.Type("fg");
  pane.Enter();
  // The shell's message going away is the sign that the program has drawn over the shell's text.
  std::vector<std::string> rows = pane.WaitForGone("Stopped");
  EXPECT_EQ(rows[1], Repeat(kDoubleBar, 79));
  EXPECT_EQ(rows[2], "                           -=* CONFIGURATION *=-");
  // The C typed before the stop is still in the line being edited, so the Enter below submits it
  // without typing it again.
  EXPECT_EQ(rows[11], "Command : C");
  pane.Enter();
  pane.WaitFor("Display type you wish to use :");
  pane.Press("C-c");
  pane.WaitFor("$");
  pane.Type("echo \"ended $?\"");
  pane.Enter();
  pane.WaitFor("ended 130");
}

}  // namespace
}  // namespace tolvane
