// The browser run as build/tolvane /E in plain mode: its two ways out as
// the rest of the command line sees them.
#include <gtest/gtest.h>

#include <string>

#include "store/poster_record.h"
#include "support/program_runner.h"
#include "support/record_bytes.h"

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

}  // namespace
}  // namespace tolvane
