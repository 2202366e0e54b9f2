// End-to-end runs of build/tolvane /U in a scratch board directory in
// plain mode: the files it leaves byte for byte, its messages, and a
// title door appending to MOTLEY.LOG from a second process while runs
// follow one another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/system_clock.h"
#include "support/program_runner.h"
#include "update/day_counter.h"
#include "update/update_job.h"
#include "update_board.h"

namespace tolvane {
namespace {

const std::string kMarker = "\xAF\r\n";
const std::string kSignOn = "No Multiplexer Detected\nCreating Display file... Please wait...\n";

void SetUpBoard(const TempBoard& board, const std::string& log) {
  board.Write("DOOR.CTL", "");
  // The last run date lies far in the past, so the next run meets a new day and stores it. No
  // display type is set, which is why a run that counts ends with 13.
  board.Write("SYSOP.DAT", SettingsBytes("1/1/1990", 0, 1));
  board.Write("Tolvane.Dat", Record("ANN", 3) + Sentinel());
  board.Write("MOTLEY.LOG", log);
}

TEST(UpdateProgramTest, CountsTheNewLinesAndLeavesTheFilesByteForByte) {
  TempBoard board;
  SetUpBoard(board, "OLD\r\n" + kMarker +
                        "JOHN DOE 12/25/1996 10:15pm\r\nposting a message\r\nANN\r\nreply\r\n");
  SystemClock clock;
  // The date is taken on both sides of the run, as midnight may pass meanwhile; either day is
  // accepted.
  const std::string today_before = DateText(clock.Today());
  ProgramResult result = board.Run({"/U"});
  const std::string today_after = DateText(clock.Today());
  // A board without a display type: counted, nothing published, and a
  // nightly run says so.
  EXPECT_EQ(result.exit_code, 13) << result.err;
  EXPECT_EQ(result.out, kSignOn);
  EXPECT_EQ(result.err, std::string(kNothingPublishedReport) + "\n");
  // ANN keeps the first place with 3 + 1 although JOHN DOE comes first in the log: listed names
  // stay where they are and a new one goes in before the sentinel.
  EXPECT_EQ(*board.Read("Tolvane.Dat"), Record("ANN", 4) + Record("JOHN DOE", 1) + Sentinel());
  EXPECT_EQ(*board.Read("trans.fer"), "ANN\r\n4\r\nJOHN DOE\r\n1\r\n\r\n0\r\n");
  EXPECT_EQ(
      *board.Read("MOTLEY.LOG"),
      "OLD\r\nJOHN DOE 12/25/1996 10:15pm\r\nposting a message\r\nANN\r\nreply\r\n" + kMarker);
  const std::string date = ReadSettings(*board.Read("SYSOP.DAT")).last_run_date;
  EXPECT_TRUE(date == today_before || date == today_after) << date;
  for (const std::string& name : board.List()) {
    EXPECT_TRUE(name != "TOLVANE.JNL" && name != "MOTLEY.NEW" && name != "TOLVANE.LOG")
        << name << " is left";
  }
}

TEST(UpdateProgramTest, MissingFilesGiveTheirMessages) {
  TempBoard board;
  SetUpBoard(board, "ANN\r\n");
  std::filesystem::remove(board.path() / "Tolvane.Dat");
  ProgramResult missing_counts = board.Run({"/U"});
  EXPECT_EQ(missing_counts.exit_code, 2);
  // In plain mode the byte 0xAF comes out as the UTF-8 character U+00BB; the fake console keeps
  // the raw byte.
  EXPECT_EQ(missing_counts.out, kSignOn + "\u00bb TOLVANE.DAT missing, run Tolvane /S for setup\n");
  EXPECT_EQ(missing_counts.err,
            "tolvane: TOLVANE.DAT is missing: nothing was counted (tolvane /S sets it up)\n");
  EXPECT_EQ(*board.Read("MOTLEY.LOG"), kMarker + "ANN\r\n") << "the log is marked all the same";

  // The steps share one board: the totals are put back so that the missing log alone causes the
  // next stop.
  board.Write("Tolvane.Dat", Sentinel());
  std::filesystem::remove(board.path() / "MOTLEY.LOG");
  ProgramResult missing_log = board.Run({"/U"});
  EXPECT_EQ(missing_log.exit_code, 2);
  EXPECT_EQ(missing_log.out, kSignOn + "error finding MOTLEY.LOG\n");
  EXPECT_EQ(missing_log.err, "tolvane: MOTLEY.LOG is missing: nothing was counted\n");

  // (The missing control file takes the same way out: door_kit_test.)
  board.Write("DOOR.CTL", "BBSTYPE PCBOARD\r\n");
  ProgramResult invalid_control = board.Run({"/U"});
  EXPECT_EQ(invalid_control.exit_code, 13);
  // The control file is read before the sign-on, so kSignOn is absent. The exit code equals that
  // of a run that publishes nothing; the text tells them apart.
  EXPECT_EQ(invalid_control.out, "ERROR: Invalid parameter\n");
  EXPECT_EQ(invalid_control.err,
            "tolvane: invalid parameter in DOOR.CTL, line 1: BBSTYPE PCBOARD\n");
  board.Write("DOOR.CTL", "");

  board.Write("MOTLEY.LOG", kMarker + "BOB\r\n");
  board.Write("Tolvane.Dat", Record("ANN", 3));  // no sentinel
  ProgramResult broken = board.Run({"/U"});
  EXPECT_EQ(broken.exit_code, 100);
  EXPECT_EQ(broken.err, "Runtime error 100 at reading Tolvane.Dat.\n");
  EXPECT_EQ(*board.Read("MOTLEY.LOG"), kMarker + "BOB\r\n") << "BOB waits for a sound file";
}

// The title door, in a second process: each caller signs on and posts
// twice. It either opens the log, appends and closes it for every line,
// or (a DOS door under an emulator) keeps it open at its own position
// for the whole session; then it writes some lines in two parts, as if
// caught half-way.
enum class DoorStyle { kAppendEachLine, kHoldOpen };

// Runs in the forked child and does not return: _exit ends it without running the parent's exit
// handlers or flushing copied buffers a second time. Status 1 tells the parent that a write
// failed.
void RunDoor(const std::filesystem::path& log, DoorStyle style, int callers) {
  int held = -1;
  if (style == DoorStyle::kHoldOpen) {
    // Opened without O_APPEND: writes go to this descriptor's own offset, set to the end once, and
    // not to wherever the log ends at the time.
    held = open(log.c_str(), O_WRONLY);
    lseek(held, 0, SEEK_END);
  }
  for (int n = 0; n < callers; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "CALLER %04d", n);
    const std::string lines[] = {std::string(name) + "\r\n", "posting a message\r\n",
                                 "reply to message\r\n"};
    for (const std::string& line : lines) {
      const int fd = held >= 0 ? held : open(log.c_str(), O_WRONLY | O_APPEND);
      // Every third caller's lines are written in halves, in both styles. "CALLER 0000\r\n" has 13
      // bytes and is cut after 6, so a run in between meets "CALLER" without a line end and must
      // not take it for a name.
      const size_t half = n % 3 == 0 ? line.size() / 2 : line.size();
      if (write(fd, line.data(), half) < 0) _exit(1);
      if (half < line.size()) {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        if (write(fd, line.data() + half, line.size() - half) < 0) _exit(1);
      }
      if (held < 0) close(fd);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  _exit(0);
}

void ExpectEveryPostingCountedOnce(DoorStyle style) {
  TempBoard board;
  // The log starts with a marker, so a run moves it in place and the length stays the same, which
  // suits a door writing at an offset of its own.
  SetUpBoard(board, "OLD\r\n" + kMarker);
  const int callers = 300;
  const pid_t door = fork();
  ASSERT_GE(door, 0);
  if (door == 0) RunDoor(board.path() / "MOTLEY.LOG", style, callers);
  int runs = 0;
  int status = 0;
  // waitpid gives 0 while the door still writes, so runs follow one another until it exits; the
  // last call fills in status.
  while (waitpid(door, &status, WNOHANG) == 0) {
    ProgramResult result = board.Run({"/U"});
    ASSERT_EQ(result.exit_code, 13) << result.err;  // no display type
    ++runs;
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // One more run, for lines that came after the last run of the loop had read the log.
  ASSERT_EQ(board.Run({"/U"}).exit_code, 13);
  std::string expected_dat = Record("ANN", 3);
  std::string expected_log = "OLD\r\n";
  for (int n = 0; n < callers; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "CALLER %04d", n);
    expected_dat += Record(name, 2);
    expected_log += std::string(name) + "\r\nposting a message\r\nreply to message\r\n";
  }
  EXPECT_EQ(*board.Read("MOTLEY.LOG"), expected_log + kMarker);
  const std::string dat = *board.Read("Tolvane.Dat");
  EXPECT_TRUE(dat == expected_dat + Sentinel()) << "a posting was lost or counted twice";
  // Both texts are walked in records of 259 bytes and the first that differs is named: offset 518
  // is record 2. Its first byte is the name's length, the text follows, and byte 256 is printed as
  // the count.
  for (size_t at = 0; at < dat.size() && at < expected_dat.size(); at += 259) {
    if (dat.compare(at, 259, expected_dat, at, 259) != 0) {
      ADD_FAILURE() << "record " << at / 259 << ": "
                    << dat.substr(at + 1, static_cast<uint8_t>(dat[at])) << " count "
                    << static_cast<int>(static_cast<uint8_t>(dat[at + 256]));
      break;
    }
  }
  // The door sleeps at least 300 * 3 * 200 us, plus 100 * 3 * 300 us for the split lines, 270 ms
  // in all, and the runs have to fall into that time.
  EXPECT_GT(runs, 3) << "the runs did not overlap the door's writing";
}

TEST(UpdateProgramTest, ADoorAppendingLineByLineLosesNothing) {
  ExpectEveryPostingCountedOnce(DoorStyle::kAppendEachLine);
}

TEST(UpdateProgramTest, ADoorHoldingTheLogOpenLosesNothing) {
  ExpectEveryPostingCountedOnce(DoorStyle::kHoldOpen);
}

}  // namespace
}  // namespace tolvane
