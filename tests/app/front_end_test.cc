/*
 * Drives the front end in memory: a test lays files into the fake file system, types keys into the
 * fake console, runs a list of parameters and then reads back files, screen rows, reports, clock
 * and lock state. Tests that need to watch or disturb a run put a subclass of the test console
 * into a Platform of their own and call RunFrontEnd directly; the others go through the fixture's
 * Run. Files, clock and console last for a whole test, so a second run in it meets what the first
 * left unless the test writes its files again.
 */
#include "app/front_end.h"

#include <gtest/gtest.h>

#include "app/board_lock.h"
#include "platform/program_stop.h"
#include "store/poster_record.h"
#include "support/fake_platform.h"
#include "support/record_bytes.h"
#include "update/update_job.h"

namespace tolvane {
namespace {

class FrontEndTest : public ::testing::Test, public FakePlatform {
 protected:
  // Runs the front end; the exit code of its end, or of its stop.
  int Run(const std::vector<std::string>& parameters) {
    // A run can end in two ways, by a returned outcome or by a thrown ProgramStop; both are folded
    // into an exit code and report_, so a test can check files after a stopped job too. Another
    // kind of exception passes through and fails the test.
    try {
      const JobOutcome outcome = RunFrontEnd(platform, settings_, parameters);
      report_ = outcome.report();
      return outcome.exit_code();
    } catch (const ProgramStop& stop) {
      report_ = stop.report();
      return stop.exit_code();
    }
  }

  // A board whose update run counts and publishes nothing: no display type.
  void MakeBoardWithoutDisplayType() {
    files.Create("DOOR.CTL", "");
    files.Create("SYSOP.DAT", std::string(1133, '\0') + "\x01");
    files.Create("TOLVANE.DAT", kSentinelRecord.Encode());
    // One post by ANN, which an update counts into TOLVANE.DAT; a list holding just the sentinel
    // after /U /S therefore shows that /S ran.
    files.Create("MOTLEY.LOG", "ANN\r\nposting\r\n");
  }
  // SYSOP.DAT's reset days.
  int16_t StoredResetDays() const {
    return SettingsRecord::Decode(*files.Read("SYSOP.DAT")).reset_days;
  }

  SettingsRecord settings_;
  std::string report_;  // of the last Run's end
};

TEST_F(FrontEndTest, EveryParameterMustBeTakenBySomething) {
  files.MakeDirectory("/srv");
  files.MakeDirectory("/bbs");
  // Without a fault the whole list is accepted. Position counts: 3 and $1F pass as the first
  // parameter, but 3 after /U is unknown, as is 0 even in front. A directory wins over a switch
  // letter: /srv exists, so it is no /S, and /BBS is matched though the directory was made as
  // /bbs.
  const struct {
    std::vector<std::string> parameters;
    std::optional<std::string> fault;
  } kCases[] = {
      {{"/U", "/S", "/C", "/E", "/R"}, std::nullopt},
      {{"/update", "/Setup", "/c2", "/A", "/t", "/Zebra"}, std::nullopt},
      {{"3", "/U", "/B19200", "/M12", "/N3", "/L", "/V", "/W", "/P/srv/bbs/drop"}, std::nullopt},
      {{"$1F", "/U"}, std::nullopt},
      {{"/SETUP"}, std::nullopt},
      {{"/srv/bbs", "/U"}, "/srv/bbs looks like a directory; give the board as --board=/srv/bbs"},
      {{"/U", "/root/bbs"},
       "/root/bbs looks like a directory; give the board as --board=/root/bbs"},
      {{"/tmp/x", "/U"}, "/tmp/x looks like a directory; give the board as --board=/tmp/x"},
      {{"/srv", "/U"}, "/srv looks like a directory; give the board as --board=/srv"},
      {{"/BBS"}, "/BBS looks like a directory; give the board as --board=/BBS"},
      {{"/s\\bbs"}, "/s\\bbs looks like a directory; give the board as --board=/s\\bbs"},
      {{"/U", "/X"}, "unknown parameter /X"},
      {{"-q", "/U"}, "unknown parameter -q"},
      {{"/A", "/X"}, "unknown parameter /X"},
      {{"/U", "3"}, "unknown parameter 3"},
      {{"0", "/U"}, "unknown parameter 0"},
      {{"/U", "/"}, "unknown parameter /"},
      {{"U"}, "unknown parameter U"},
      {{"/?"}, "unknown parameter /?"},
  };
  for (const auto& c : kCases) {
    // The fault is worked out apart from a run: /X has one here, yet RunFrontEnd given /X does
    // nothing and ends with 0.
    EXPECT_EQ(ParameterFault(files, c.parameters), c.fault) << c.parameters.front();
  }
}

TEST_F(FrontEndTest, NoParameterShowsTheUsageScreen) {
  console.SetColour(colour::kLightGrey);
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(console.RowText(1), "Tolvane /U - Update Tolvane");
  EXPECT_EQ(console.RowText(5), "Tolvane /S - Setup");
  EXPECT_EQ(console.ColourAt(1, 1), colour::kLightGrey);
}

TEST_F(FrontEndTest, AlternativeUsageEndsTheProgram) {
  for (const char* letter : {"/A", "/t", "/Zebra"}) {
    // An empty list is the trace to look for: /S would leave a sentinel record in it.
    files.Create("TOLVANE.DAT", "");
    EXPECT_EQ(Run({letter, "/S"}), 0) << letter;
    EXPECT_EQ(console.RowText(5), "Tolvane /S - Tolvane SetUp");
    EXPECT_EQ(console.ColourAt(1, 1), colour::kWhite);
    EXPECT_EQ(*files.Read("TOLVANE.DAT"), "") << "the /S after it ran";
  }
}

TEST_F(FrontEndTest, NonSwitchesClearTheScreenAndDoNothing) {
  console.Write("old text");
  EXPECT_EQ(Run({"/X", "/", "U", "-U"}), 0);
  EXPECT_EQ(console.RowText(1), "");
  EXPECT_EQ(console.Colour(), colour::kWhite);
  EXPECT_EQ(console.Background(), colour::kBlack);
  EXPECT_TRUE(files.List().empty());
}

TEST_F(FrontEndTest, JobsRunInCommandLineOrderWhateverTheCase) {
  files.Create("SYSOP.DAT", std::string(1134, '\0'));
  EXPECT_EQ(Run({"/setup", "/r"}), 0);
  // /setup makes the list: one record of 259 bytes, 258 zeros and a 1. The console and day_counter
  // below then show that /r ran after it.
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), std::string(258, '\0') + "\x01");
  EXPECT_EQ(console.RowText(1), "Reseting User Stats");  // /R cleared the screen first
  EXPECT_EQ(SettingsRecord::Decode(*files.Read("SYSOP.DAT")).day_counter, 1);
}

// Notes at every key the browser waits for whether the board is locked.
class LockWatchingConsole : public TestConsole {
 public:
  explicit LockWatchingConsole(const FakeFileSystem& files) : files_(files) {}
  char ReadKey() override {
    // Noted before the base class takes the key, so that a key that never comes is recorded as
    // well.
    locked_at_keys.push_back(files_.lock_held());
    return TestConsole::ReadKey();
  }
  std::vector<bool> locked_at_keys;

 private:
  const FakeFileSystem& files_;
};

TEST_F(FrontEndTest, TheBrowserFinishesAStoppedUpdateFirstAndKeepsNoLock) {
  files.Create("TOLVANE.DAT", PosterRecord{}.Encode() + kSentinelRecord.Encode());
  files.Create("TOLVANE.JNL", "TOLVJNL1 torn");  // never completed: thrown away
  LockWatchingConsole watching(files);
  watching.Type("q");
  // The fixture's platform has its own console; this one shares the files, clock, speaker and
  // random source and swaps the console alone.
  Platform browsing{files, watching, clock, speaker, random};
  EXPECT_EQ(RunFrontEnd(browsing, settings_, {"/E", "/S"}).exit_code(), 0);
  EXPECT_FALSE(files.Exists("TOLVANE.JNL"));
  // Braces make a vector of one element, false: exactly one key was waited for, and the lock was
  // free by then.
  EXPECT_EQ(watching.locked_at_keys, std::vector<bool>{false}) << "a nightly run may go on";
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), kSentinelRecord.Encode()) << "/S took the lock again";
}

TEST_F(FrontEndTest, AStaleCopyInTheHistoryFolderGoesAtTheNextJobThatLocks) {
  // A board for each job: a run outside one takes no lock.
  files.Create("DOOR.CTL", "");
  files.Create("TOLVANE.DAT", SentinelBytes());
  for (const char* job : {"/U", "/R", "/S"}) {
    files.MakeDirectory("history");
    files.Create("history/TOLVANE.$$$", std::string(100000, 'x'));  // a stopped copy
    // The exit code is of no interest; Run also catches a ProgramStop, so the check below is
    // reached when the job stops early.
    Run({job});
    EXPECT_FALSE(files.Exists("history/TOLVANE.$$$")) << job;
  }
}

// Rewrites TOLVANE.DAT at the first key the browser waits for, as an
// update or a reset running meanwhile would.
class ChangingConsole : public TestConsole {
 public:
  explicit ChangingConsole(FakeFileSystem& files) : files_(files) {}
  char ReadKey() override {
    // The list changes before the key is handed over. BOB, shown after that key, must then come
    // from what was read earlier; a browser that read again would meet NEW with 9.
    if (!changed_) files_.Create("TOLVANE.DAT", PosterBytes("NEW", 9) + SentinelBytes());
    changed_ = true;
    return TestConsole::ReadKey();
  }

 private:
  FakeFileSystem& files_;
  bool changed_ = false;
};

TEST_F(FrontEndTest, TheBrowserShowsTheListAsItWasReadWithOrWithoutTheLock) {
  for (const bool may_write : {true, false}) {
    files.Create("TOLVANE.DAT", PosterBytes("ANN", 1) + PosterBytes("BOB", 2) + SentinelBytes());
    // A lock file of root's that this user may not open.
    files.Create("TOLVANE.LCK", "");
    // With may_write false the file belongs to user 0 with mode 0600, so opening it is refused and
    // the browser has to do without the lock.
    files.SetOwner("TOLVANE.LCK", may_write ? files.run_user : 0, 0);
    files.SetMode("TOLVANE.LCK", 0600);
    ChangingConsole changing(files);
    changing.Type("\r\r");
    Platform browsing{files, changing, clock, speaker, random};
    EXPECT_EQ(RunFrontEnd(browsing, settings_, {"/E"}).exit_code(), 0) << may_write;
    EXPECT_EQ(changing.RowText(7), "BOB") << may_write;
    EXPECT_EQ(changing.RowText(8), "Number of posts : 2") << may_write;
    EXPECT_FALSE(files.lock_held());
  }
}

TEST_F(FrontEndTest, ABusyBoardStopsAfterTheWaitWithNothingChanged) {
  files.lock_held_elsewhere = true;
  EXPECT_EQ(Run({"/S"}), kBoardBusyExitCode);
  EXPECT_FALSE(files.Exists("TOLVANE.DAT"));
  EXPECT_GE(clock.now, kBoardLockWaitMilliseconds);
  EXPECT_LT(clock.now, kBoardLockWaitMilliseconds + 1000);
}

TEST_F(FrontEndTest, TheBusyEndIsExitCode33WithItsLine) {
  const JobOutcome busy = BoardBusy();
  EXPECT_TRUE(busy.ends_program());
  // Written as a number, where the other tests use kBoardBusyExitCode, so that a change of the
  // constant is noticed here.
  EXPECT_EQ(busy.exit_code(), 33);
  EXPECT_EQ(busy.report(),
            "tolvane: another Tolvane run is working on this board (TOLVANE.LCK is locked); "
            "gave up after 60 seconds, nothing was changed");
}

// The edit screen's keys that store 7 as the days between resets, then
// quit the configuration program.
constexpr const char* kStoreResetDays = "E\r47\r\rQ\r";

TEST_F(FrontEndTest, TheConfigurationProgramTakesTheLockForEachStoreAlone) {
  files.Create("SYSOP.DAT", std::string(1133, '\0') + "\x01");
  // Another run holds the board for the whole wait: the store is not made.
  files.lock_held_elsewhere = true;
  console.Type(kStoreResetDays);
  EXPECT_EQ(Run({"/C"}), kBoardBusyExitCode);
  EXPECT_EQ(report_,
            "tolvane: another Tolvane run is working on this board (TOLVANE.LCK is locked); "
            "gave up after 60 seconds, the settings were not stored");
  EXPECT_EQ(StoredResetDays(), 0);
  EXPECT_EQ(console.reports(), std::vector<std::string>{kBoardLockWaitReport});
  EXPECT_GE(clock.now, kBoardLockWaitMilliseconds);
}

TEST_F(FrontEndTest, TheConfigurationProgramLetsTheLockGoOrUsesTheOneHeld) {
  files.Create("SYSOP.DAT", std::string(1133, '\0') + "\x01");
  console.Type(kStoreResetDays);
  EXPECT_EQ(Run({"/C"}), 0) << report_;
  EXPECT_EQ(StoredResetDays(), 7);
  EXPECT_FALSE(files.lock_held()) << "let go after the store";

  // Written again so that the 7 found below can't be left over from the first run.
  files.Create("SYSOP.DAT", std::string(1133, '\0') + "\x01");
  console.Type(kStoreResetDays);
  // A second lock of the file in one process would wait for the first.
  EXPECT_EQ(Run({"/S", "/C"}), 0) << report_;
  EXPECT_EQ(StoredResetDays(), 7);
  EXPECT_TRUE(console.reports().empty()) << "no wait";
}

TEST_F(FrontEndTest, AWaitForTheLockIsReportedOnceBeforeTheScreenIsCleared) {
  // Notes what the screen held when a report came.
  class WatchingConsole : public TestConsole {
   public:
    void Report(std::string_view line) override {
      // Read before the base class handles the report, thus the screen as it was when the wait was
      // announced; one entry also means one report.
      rows_at_report.push_back(RowText(1));
      TestConsole::Report(line);
    }
    std::vector<std::string> rows_at_report;
  } watching;
  watching.Write("old screen");
  Platform waiting{files, watching, clock, speaker, random};
  files.lock_held_elsewhere = true;
  EXPECT_EQ(RunFrontEnd(waiting, settings_, {"/S"}).exit_code(), kBoardBusyExitCode);
  EXPECT_EQ(watching.reports(), std::vector<std::string>{kBoardLockWaitReport});
  EXPECT_EQ(watching.rows_at_report, std::vector<std::string>{"old screen"});
}

TEST_F(FrontEndTest, ABoardWithoutADisplayTypeEndsTheProgramWith13) {
  MakeBoardWithoutDisplayType();
  EXPECT_EQ(Run({"/U", "/S"}), 13) << "the later switch runs";
  ASSERT_FALSE(console.reports().empty());
  EXPECT_EQ(console.reports().front(), kNothingPublishedReport);
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), kSentinelRecord.Encode()) << "/S ran";
  EXPECT_TRUE(files.Exists("trans.fer")) << "such a board's only output";

  MakeBoardWithoutDisplayType();
  console.Type("q");
  // /E left with q and /A each end with 0 on their own, yet the 13 of /U stands.
  EXPECT_EQ(Run({"/U", "/E", "/A"}), 13) << "ordinary ends keep it";

  // A later job that fails ends the program with its own code.
  MakeBoardWithoutDisplayType();
  // No key is typed, so /C runs out of input and its 1 replaces the 13.
  EXPECT_EQ(Run({"/U", "/C"}), 1) << "input ended in /C";
  EXPECT_EQ(report_, kInputEndedMessage);
}

}  // namespace
}  // namespace tolvane
