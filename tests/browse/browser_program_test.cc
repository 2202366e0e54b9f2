// The browser run as build/tolvane /E: its two ways out as the rest of the
// command line sees them, in plain mode, and its keys on a real terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "store/poster_record.h"
#include "support/program_runner.h"
#include "support/record_bytes.h"
#include "support/tmux_pane.h"

namespace tolvane {
namespace {

// Two posters, then the record whose third argument, the end flag, is 1: the sentinel that closes
// the list.
const std::string kTotals =
    PosterBytes("JOHN DOE", 12) + PosterBytes("LOCAL", 3) + PosterBytes("", 0, 1);
std::string Rule() {
  std::string rule;
  for (int i = 0; i < 79; ++i) rule += "\xE2\x95\x90";  // the double bar in UTF-8
  return rule;
}

TEST(BrowserProgramTest, QReturnsSoTheNextSwitchRuns) {
  TempBoard board;
  board.Write("TOLVANE.DAT", kTotals);
  board.Write("SYSOP.DAT", std::string(1133, '\0') + '\x01');
  // Enter moves from JOHN DOE to LOCAL and q leaves there, before the sentinel is read. The
  // browser therefore returns, and /R prints three blocks for the three records.
  ProgramResult result = board.Run({"/E", "/R"}, "\nq\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, Rule() + "\n [ENTER] - next user       'Q' ( anytime ) - quit \n" + Rule() +
                            "\n\nJOHN DOE\nNumber of posts : 12\nLOCAL\n" +
                            "Number of posts : 3\nReseting User Stats\n" +
                            "\xE2\x96\x93\xE2\x96\x93\xE2\x96\x93\nDone...\n");
}

TEST(BrowserProgramTest, TheSentinelEndsTheProgramSoTheNextSwitchDoesNotRun) {
  TempBoard board;
  board.Write("TOLVANE.DAT", kTotals);
  board.Write("SYSOP.DAT", std::string(1133, '\0') + '\x01');
  // The second Enter asks for a record after LOCAL and meets the sentinel, which ends the whole
  // program with 0 before /R can touch the file.
  ProgramResult result = board.Run({"/E", "/R"}, "\n\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.find("Reseting"), std::string::npos);
  EXPECT_EQ(board.Read("TOLVANE.DAT"), kTotals);
  // "Number of posts : 3" and its line end make 20 characters, so nothing may be printed after the
  // last poster.
  EXPECT_EQ(result.out.substr(result.out.size() - 20), "Number of posts : 3\n");
}

TEST(BrowserProgramTest, OnATerminalEveryKeyShowsTheNextPosterOnceTheScreenFits) {
  ASSERT_TRUE(HaveTmux()) << "tmux is needed for this test (scripts/install-deps.sh installs it)";
  TempBoard board;
  const std::pair<std::string, std::string> keys[] = {
      {"Up", "B1"},    {"Left", "B2"},    {"DC", "B3"}, {"F5", "B4"},   {"F1", "B5"},
      {"PPage", "B6"}, {"C-Right", "B7"}, {"x", "B8"},  {"Enter", "B9"}};
  std::string totals = PosterBytes("B0", 1);
  for (const auto& [key, next] : keys) totals += PosterBytes(next, 1);
  board.Write("TOLVANE.DAT", totals + PosterBytes("", 0, 1));
  board.Write("SYSOP.DAT", std::string(1133, '\0') + '\x01');
  // At 80x24 the size notice stands until the screen fits: the key typed
  // meanwhile shows no poster.
  TmuxPane pane("browse", board.path(), {"/E"}, 80, 24);
  pane.WaitFor("The screens need 80x25");
  pane.Type("x");
  pane.Resize(80, 25);
  pane.WaitFor("B0");
  for (const auto& [key, next] : keys) {
    pane.Press(key);
    pane.WaitFor(next);
  }
  // Had a key counted twice, the sentinel would have ended the program.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(pane.Status(), "running");
  pane.Press("Down");
  EXPECT_EQ(pane.WaitForExit(), "0");
}

}  // namespace
}  // namespace tolvane
