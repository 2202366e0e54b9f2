// End-to-end runs of build/tolvane in plain mode in a scratch board.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/program_runner.h"

namespace tolvane {
namespace {

// Checks each run from outside, by its exit code, the text on stdout and stderr, and the files
// left in the board directory. A test fills a TempBoard, runs the program there with a parameter
// list and compares the result, usually byte for byte. Refused command lines must exit with 64
// before a job touches a file, while failures inside a job exit with their own number, such as 2
// or 3. Each test makes its own boards, so the tests share only the expected texts and can run in
// any order. The lock tests also need HeldLock, which plays the part of a second run.
const char* kUsage =
    "Tolvane /U - Update Tolvane\n"
    "Tolvane /E - Edit Tolvane Users\n"
    "Tolvane /C - Configuration\n"
    "Tolvane /R - Reset Tolvane\n";
// Follows the usage text on stderr when a command line is refused; the plain usage screen on
// stdout does not carry it.
const char* kHelpPointer = "See tolvane --help for the options and the exit codes.\n";

TEST(ProgramTest, UsageScreensHelpAndVersion) {
  TempBoard board;
  ProgramResult usage = board.Run({});
  EXPECT_EQ(usage.exit_code, 0);
  EXPECT_EQ(usage.out, std::string(kUsage) + "Tolvane /S - Setup\n");
  // With /t the setup line reads "Tolvane SetUp" instead of "Setup", which is why kUsage stops
  // before that line. The /S given here only shows the screen: Tolvane.Dat must not appear.
  ProgramResult alternative = board.Run({"/t", "/S"});
  EXPECT_EQ(alternative.exit_code, 0);
  EXPECT_EQ(alternative.out, std::string(kUsage) + "Tolvane /S - Tolvane SetUp\n");
  EXPECT_FALSE(board.Exists("Tolvane.Dat"));
  ProgramResult help = board.Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the help text free to change.
  EXPECT_EQ(help.out.rfind(std::string(kUsage) + "Tolvane /S - Setup\n\nOptions:\n", 0), 0u);
  EXPECT_NE(help.out.find("  --board=DIR, -C DIR "), std::string::npos);
  EXPECT_NE(help.out.find("\nExit codes:\n  0       the jobs ran\n"), std::string::npos);
  EXPECT_NE(help.out.find("  130     Ctrl-C\n"), std::string::npos);
  ProgramResult version = board.Run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("tolvane ", 0), 0u);
  EXPECT_TRUE(board.List().empty()) << "usage and help touch no file";
}

TEST(ProgramTest, SetupThenResetInOneRun) {
  TempBoard board;
  // The settings are 1134 bytes: zeros at offsets 0 to 1132 and a 1 at offset 1133. Offsets 258
  // and 259 thus start as zero, and a 1 found there later must come from the run.
  board.Write("SYSOP.DAT", std::string(1133, '\0') + "\x01");
  // /R needs the Tolvane.Dat that /S creates, so success in one run shows that setup finished
  // first; on an empty board /R alone exits with 2.
  ProgramResult result = board.Run({"/S", "/R"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "Creating Tolvane.Dat\nSetup complete. Run Tolvane /C for configuration\n"
            "Reseting User Stats\n\u2593\nDone...\n");
  EXPECT_EQ(*board.Read("Tolvane.Dat"), kFreshPostCounts);
  std::string settings = *board.Read("SYSOP.DAT");
  // The length 2 is needed because a string built from the bare literal would end at its zero byte
  // and hold one byte. The pair is the number 1, low byte first.
  EXPECT_EQ(settings.substr(258, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(result.err, "");
}

TEST(ProgramTest, RunTimeErrorsGoToStderrWithTheirNumber) {
  TempBoard board;
  // On an empty board both files are absent, and the totals are the ones reported, so they are
  // opened before the settings.
  ProgramResult missing = board.Run({"/R"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.err, "Runtime error 2 at opening TOLVANE.DAT.\n");
  // The lower-case name satisfies the lookup although the message above spells it in capitals. The
  // failure therefore moves on to the next file, sysop.dat.
  board.Write("tolvane.dat", kFreshPostCounts);
  ProgramResult no_settings = board.Run({"/R"});
  EXPECT_EQ(no_settings.exit_code, 2);
  EXPECT_EQ(no_settings.err, "Runtime error 2 at opening sysop.dat.\n");
}

TEST(ProgramTest, TheBoardOptionRunsTheJobsInThatDirectory) {
  TempBoard elsewhere;
  TempBoard board;
  board.Write("Sysop.Dat", std::string(1133, '\0') + "\x01");
  // The option stands between the two jobs on purpose: /S comes before it and must still work in
  // the named board, leaving the starting directory empty.
  ProgramResult result = elsewhere.Run({"/S", "--board=" + board.path().string(), "/R"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(*board.Read("Tolvane.Dat"), kFreshPostCounts);
  EXPECT_EQ(board.Read("Sysop.Dat")->substr(258, 2), std::string("\x01\x00", 2)) << "/R ran";
  EXPECT_TRUE(elsewhere.List().empty());
}

TEST(ProgramTest, ABoardThatCannotBeReachedStopsBeforeAnyJob) {
  TempBoard board;
  const std::string missing = (board.path() / "nowhere").string();
  ProgramResult result = board.Run({"--board=" + missing, "/S"});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.err, "Runtime error 3 at changing to the board directory " + missing + ".\n");
  EXPECT_TRUE(board.List().empty());
}

TEST(ProgramTest, ACommandLineThatCannotBeRunOrDoesNothingIsAUsageError) {
  TempBoard board;
  const std::string usage = std::string(kUsage) + "Tolvane /S - Setup\n";
  const std::string here = "--board=" + board.path().string();
  // The cases cover a board value given as a separate word, an empty value, an unknown option
  // after a valid job, and lines that name no job at all. A valid /S beside a bad option must not
  // run either.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--board", board.path().string(), "/S"},
                                             {"--board=", "/S"},
                                             {"/S", "--frob"},
                                             {"-U"},
                                             {"U", "/X", "/?", "/"},
                                             {here},
                                             {here, "-S"}}) {
    ProgramResult result = board.Run(args);
    EXPECT_EQ(result.exit_code, 64) << args[0];
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("tolvane: ", 0), 0u) << result.err;
    // Cutting after the first newline and comparing all the rest proves that the message is a
    // single line. Without any newline, npos + 1 wraps to 0, the whole text is compared, and the
    // check fails on the leading "tolvane: ".
    EXPECT_EQ(result.err.substr(result.err.find('\n') + 1), usage + kHelpPointer)
        << "one line, then the usage";
    EXPECT_TRUE(board.List().empty()) << "no job ran";
  }
}

// The slips of a nightly line: a board given as a switch, a mistyped or
// unknown parameter beside a job. Each stops before anything runs; the
// DOS program read the first as /S, /R or /T and ignored the others.
TEST(ProgramTest, AParameterThatNothingTakesStopsTheRunBeforeAnyJob) {
  TempBoard board;
  board.CopyStarterFiles();
  board.Write("MOTLEY.LOG", ReadExample("MOTLEY.LOG"));
  board.Write("SYSOP.DAT", DisplaySettings(".ANS", "top10", "."));
  // One record of 259 bytes (4 + 255) ahead of the fresh contents makes the file differ from what
  // setup writes, so a job that rewrote it would show in the comparison below.
  const std::string totals = std::string(4, 'x') + std::string(255, '\0') + kFreshPostCounts;
  board.Write("TOLVANE.DAT", totals);
  const std::string path = board.path().string();
  // The message names the parameter that was refused, which need not be the first: /Z /Q reports
  // /Q. A parameter that looks like a path gets the --board spelling to use instead.
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } kCases[] = {
      {{path, "/U"}, path + " looks like a directory; give the board as --board=" + path},
      {{"/U", "/tmp/x"}, "/tmp/x looks like a directory; give the board as --board=/tmp/x"},
      {{"/U", "/X"}, "unknown parameter /X"},
      {{"-q", "/U"}, "unknown parameter -q"},
      {{"/Z", "/Q"}, "unknown parameter /Q"},
      {{"/A", "-x"}, "unknown parameter -x"},
      {{"/U", "--board=" + path, "7"}, "unknown parameter 7"},
  };
  for (const auto& c : kCases) {
    const ProgramResult result = board.Run(c.args);
    EXPECT_EQ(result.exit_code, 64) << c.first_line;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "tolvane: " + c.first_line + "\n" + kUsage + "Tolvane /S - Setup\n" + kHelpPointer);
    EXPECT_EQ(*board.Read("TOLVANE.DAT"), totals) << "nothing ran";
    // The board is shared by all the cases and holds seven entries from the start; a lock file or
    // a display file would make it eight.
    EXPECT_EQ(board.List().size(), 7u) << "no file made";
  }
}

TEST(ProgramTest, ShortFormsOfHelpAndVersion) {
  TempBoard board;
  EXPECT_EQ(board.Run({"-h"}).out, board.Run({"--help"}).out);
  const ProgramResult version = board.Run({"-V"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, board.Run({"--version"}).out);
  EXPECT_EQ(board.Run({"-h", "--help"}).exit_code, 64) << "one option given twice";
}

// A run in a directory that is no board for its job (a crontab line
// without its --board, say) fails as before and leaves no lock file.
TEST(ProgramTest, ARunOutsideABoardLeavesNothingBehind) {
  // For the door jobs stdout gets the ERROR line and stderr the reason, and /M7 changes the file
  // looked for from DOOR.CTL to DOOR7.CTL. The other jobs report only on stderr.
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } kCases[] = {
      {{"/U"},
       "ERROR: Configuration file, DOOR.CTL, is missing!\n",
       "tolvane: the door control file DOOR.CTL is missing (and so is ddplus.ctl)\n"},
      {{"/M7", "/U"},
       "ERROR: Configuration file, DOOR7.CTL, is missing!\n",
       "tolvane: the door control file DOOR7.CTL is missing (and so is ddplus.ctl)\n"},
      {{"/E"}, "", "Runtime error 2 at opening Tolvane.Dat.\n"},
      {{"--export", "csv"}, "", "Runtime error 2 at opening Tolvane.Dat.\n"},
      {{"/R"}, "", "Runtime error 2 at opening TOLVANE.DAT.\n"},
  };
  for (const auto& c : kCases) {
    TempBoard home;
    home.Write("MOTLEY.LOG", "ANN\r\nposting\r\n");  // a log alone makes no board
    const ProgramResult result = home.Run(c.args);
    EXPECT_EQ(result.exit_code, 2) << c.args.back();
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    // The whole listing is compared, so a TOLVANE.LCK left by the failed run would fail the case.
    EXPECT_EQ(home.List(), std::vector<std::string>{"MOTLEY.LOG"}) << c.args.back();
  }
}

// Holds the board lock of BOARD, as another run would, until the object
// goes or Release().
class HeldLock {
 public:
  // A flock lock belongs to the open file description, so the program's own open of the file
  // conflicts with it. O_CLOEXEC keeps the started program from inheriting the descriptor; an
  // inherited copy would hold the lock even after close(fd_) here.
  explicit HeldLock(const TempBoard& board)
      : fd_(open((board.path() / "TOLVANE.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    // LOCK_NB turns a lock that is still held elsewhere into a failed expectation instead of a
    // hang.
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  // Destroying a std::thread that is still joinable ends the process, so the join must come first.
  // It also keeps the object alive until the thread has used fd_.
  ~HeldLock() { Release(); }
  // Lets go after DELAY, from another thread.
  void ReleaseAfter(std::chrono::milliseconds delay) {
    // The close drops the lock, as no other descriptor shares it. Call this once per object:
    // assigning over a thread that is still joinable ends the process.
    releaser_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      close(fd_);
    });
  }
  void Release() {
    // After a join the thread is no longer joinable, so the destructor may call this again without
    // effect.
    if (releaser_.joinable()) releaser_.join();
  }

 private:
  int fd_;
  std::thread releaser_;
};

const std::string kWaitLine =
    "tolvane: another Tolvane run is working on this board (TOLVANE.LCK is locked); waiting up "
    "to 60 seconds for it\n";

TEST(ProgramTest, AWaitForTheBoardLockIsReportedAsItBegins) {
  TempBoard board;
  board.Write("SYSOP.DAT", std::string(1133, '\0') + "\x01");
  {
    HeldLock held(board);
    // The lock is already held when the delay starts, and 700 ms is far below the 60 seconds the
    // program will wait, so the run should meet the lock and then succeed.
    held.ReleaseAfter(std::chrono::milliseconds(700));
    const ProgramResult setup = board.Run({"/S"});
    EXPECT_EQ(setup.exit_code, 0) << setup.err;
    EXPECT_EQ(setup.err, kWaitLine);
  }
  // The configuration program's store waits the same way, then is made.
  {
    // This lock can be taken at once because the first holder's destructor joined its thread, and
    // so its close, at the end of the block above.
    HeldLock held(board);
    held.ReleaseAfter(std::chrono::milliseconds(700));
    const ProgramResult configure = board.Run({"/C"}, "E\n4\n7\n\nQ\n");
    EXPECT_EQ(configure.exit_code, 0) << configure.err;
    EXPECT_EQ(configure.err, kWaitLine);
    // The number is stored in two bytes, low byte first, so 7 becomes 07 00 at offsets 256 and
    // 257.
    EXPECT_EQ(board.Read("SYSOP.DAT")->substr(256, 2), std::string("\x07\x00", 2))
        << "ResetDays 7 stored";
  }
  const ProgramResult free = board.Run({"/S"});
  EXPECT_EQ(free.err, "") << "no wait, no line";
}

}  // namespace
}  // namespace tolvane
