/*
 * Runs setup, the reset and the settings file's load and store on a fake platform and compares
 * what they leave behind byte by byte. A test puts TOLVANE.DAT and SYSOP.DAT in place, runs a job,
 * then checks the files, the screen, the reports and the renames. A settings file is tied to a
 * record in memory: Load fills it and Store writes it out, so changes go between the two. The
 * tests also fix the order inside a reset: the history copy comes first, then the counts, and the
 * day counter last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/program_stop.h"
#include "store/reset_job.h"
#include "store/settings_file.h"
#include "store/setup_job.h"
#include "support/fake_platform.h"
#include "support/program_stop_of.h"
#include "support/record_bytes.h"

namespace tolvane {
namespace {

// The fixture is itself the fake platform, so files, clock and console are members and start fresh
// for each test.
class StoreJobsTest : public ::testing::Test, public FakePlatform {
 protected:
  // The date is fixed at 3/6/1997, so a job that moves it to the next day shows in the stored
  // record.
  std::string SettingsBytes(int16_t day_counter, int16_t reset_days) {
    SettingsRecord record;
    record.day_counter = day_counter;
    record.reset_days = reset_days;
    record.last_run_date.set("3/6/1997");
    record.created_flag = 1;
    return record.Encode();
  }

  SettingsRecord settings_;  // the run's in-memory record
};

// The new file is one record of 259 bytes, all zero but for the end flag of 1 in the last byte.
// The old list, its sentinel included, must be gone.
TEST_F(StoreJobsTest, SetupWritesTheSentinelAloneOverAnyOldFile) {
  files.Create("tolvane.dat", PosterBytes("ANN LEE", 4) + SentinelBytes());
  CreatePostCountFile(files, clock, console);
  const std::string expected = std::string(258, '\0') + "\x01";
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), expected);
  EXPECT_EQ(files.List(), std::vector<std::string>{"tolvane.dat"});  // replaced, spelling kept
  EXPECT_EQ(console.transcript(),
            "Creating Tolvane.Dat\nSetup complete. Run Tolvane /C for configuration\n");
}

TEST_F(StoreJobsTest, ResetZeroesEveryCountKeepsNamesAndSetsTheDayCounter) {
  const std::string stale = PosterBytes("STALE", 7);
  // The end record carries a count of 5 here. It is zeroed like the three posters before it and
  // draws the fourth block on the screen, while STALE behind it keeps its 7.
  files.Create("TOLVANE.DAT", PosterBytes("A", 1) + PosterBytes("B", 2) + PosterBytes("C", -3) +
                                  PosterBytes("", 5, 1) + stale);
  std::string settings = SettingsBytes(9, 7);
  files.Create("SYSOP.DAT", settings + "second record");
  // This test never loads settings_, so the 7 reset days and the date expected below have to come
  // from SYSOP.DAT itself.
  ResetTotals(files, clock, console, settings_);
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), PosterBytes("A", 0) + PosterBytes("B", 0) +
                                            PosterBytes("C", 0) + PosterBytes("", 0, 1) + stale);
  std::string expected_settings = SettingsBytes(1, 7);
  EXPECT_EQ(*files.Read("SYSOP.DAT"), expected_settings + "second record");
  EXPECT_EQ(console.transcript(), "Reseting User Stats\n\xB2\xB2\xB2\xB2\nDone...\n");
  EXPECT_EQ(console.ColourAt(1, 2), colour::kYellow);
  EXPECT_EQ(console.RowText(3), "Done...");
  EXPECT_EQ(console.ColourAt(1, 3), colour::kYellow);
}

TEST_F(StoreJobsTest, AnAutomaticResetStoresTheRunDateWithTheCounter) {
  // One write: a stop right after it must not leave the old date behind,
  // or the next run would count the same date again.
  files.Create("TOLVANE.DAT", PosterBytes("A", 4) + SentinelBytes());
  files.Create("SYSOP.DAT", SettingsBytes(8, 7));
  const std::string today = "3/7/1997";
  SettingsFile settings_file = SettingsFile::Open(files, "SYSOP.DAT", settings_);
  settings_file.Load();
  // The caller has already loaded the settings and hands them over together with the date. The
  // counter goes from 8 to 1 and the date from 3/6/1997 to 3/7/1997.
  ResetTotals(files, clock, console, settings_file, today);
  SettingsRecord stored = SettingsRecord::Decode(*files.Read("SYSOP.DAT"));
  EXPECT_EQ(stored.day_counter, 1);
  EXPECT_EQ(stored.last_run_date.value(), today);
}

// The file holds the sentinel with a count of 0, so zeroing it gives the same bytes again. The day
// counter still goes from 0 to 1.
TEST_F(StoreJobsTest, ResetOnAFreshFileChangesNoByte) {
  const std::string fresh = std::string(258, '\0') + "\x01";
  files.Create("TOLVANE.DAT", fresh);
  files.Create("SYSOP.DAT", SettingsBytes(0, 0));
  ResetTotals(files, clock, console, settings_);
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), fresh);
  EXPECT_EQ(settings_.day_counter, 1);
}

// The cases build on one another: the SYSOP.DAT made first, with a counter of 5, serves the second
// case and is removed for the third.
TEST_F(StoreJobsTest, ResetFailures) {
  // No post-count file: nothing changes.
  files.Create("SYSOP.DAT", SettingsBytes(5, 7));
  EXPECT_EQ(StopOf([&] { ResetTotals(files, clock, console, settings_); }).report(),
            "Runtime error 2 at opening TOLVANE.DAT.");
  // No sentinel: every count is zeroed, then the read past the end stops
  // the job before the day counter is touched.
  files.Create("TOLVANE.DAT", PosterBytes("A", 1) + PosterBytes("B", 2));
  EXPECT_EQ(StopOf([&] { ResetTotals(files, clock, console, settings_); }).exit_code(), 100);
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), PosterBytes("A", 0) + PosterBytes("B", 0));
  EXPECT_EQ(*files.Read("SYSOP.DAT"), SettingsBytes(5, 7));
  // No settings file: the counts are already 0.
  files.Create("TOLVANE.DAT", PosterBytes("A", 1) + SentinelBytes());
  // Asserted, because with the settings file still there the reset below would run through and the
  // test would prove nothing.
  ASSERT_EQ(files.TryRemove("SYSOP.DAT"), 0);
  EXPECT_THROW(ResetTotals(files, clock, console, settings_), ProgramStop);
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), PosterBytes("A", 0) + SentinelBytes());
}

TEST_F(StoreJobsTest, AResetReplacesTheFileInOneStepAndKeepsWhatLiesBehindTheSentinel) {
  // More records than one piece of the reading holds; stale records and a
  // trailing part record behind the sentinel stay as they are.
  auto name = [](int i) { return std::string("P").append(std::to_string(i)); };
  std::string list;
  // At 259 bytes a record this makes 1,295,000 bytes before the sentinel.
  for (int i = 0; i < 5000; ++i) list += PosterBytes(name(i), 3);
  const std::string behind = PosterBytes("STALE", 9) + "part";
  files.Create("TOLVANE.DAT", list + SentinelBytes() + behind);
  files.Create("SYSOP.DAT", SettingsBytes(4, 7));
  ResetTotals(files, clock, console, settings_);
  std::string reset;
  for (int i = 0; i < 5000; ++i) reset += PosterBytes(name(i), 0);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary strings of more than a
  // megabyte.
  EXPECT_TRUE(*files.Read("TOLVANE.DAT") == reset + SentinelBytes() + behind);
  // TOLVANE.DAT is renamed into place (beside its history copy); SYSOP.DAT
  // is changed in place.
  ASSERT_FALSE(files.renamed.empty());
  // The history copy is renamed into place before this, so the last rename is the one that puts
  // the zeroed list live.
  EXPECT_EQ(files.renamed.back().second, "TOLVANE.DAT");
  for (const auto& [from, to] : files.renamed) EXPECT_NE(to, "sysop.dat");
}

// A store changes the old record into the new one whole, even when the
// power goes: in place when the changed bytes lie in one 512-byte sector,
// which the disk writes whole, else by a new file renamed over the old.
TEST_F(StoreJobsTest, AHardLinkedSettingsFileIsStoredInPlaceOrNotAtAll) {
  files.Create("SYSOP.DAT", SettingsBytes(1, 7));
  files.SetLinks("SYSOP.DAT", 2);
  SettingsFile settings = SettingsFile::Open(files, kSettingsNameJobs, settings_);
  settings.Load();
  settings_.day_counter = 2;  // one sector: in place, every name sees it
  settings.Store();
  EXPECT_EQ(*files.Read("SYSOP.DAT"), settings_.Encode());
  const std::string stored = settings_.Encode();
  settings_.display_dir.set(std::string(255, 'd'));  // across a sector boundary
  // This change would need a rename, which gives one name a new file and leaves the other on the
  // old. Store has to refuse before it writes, so the bytes of the first store must still be
  // there.
  const ProgramStop stop = StopOf([&] { settings.Store(); });
  EXPECT_EQ(stop.exit_code(), 13);
  EXPECT_EQ(stop.report(),
            "tolvane: sysop.dat has 2 hard links; it would be written anew under this name alone "
            "and the other names would keep the old file, so the run stopped before writing it "
            "(keep one name, remove the others)");
  EXPECT_EQ(*files.Read("SYSOP.DAT"), stored);
  EXPECT_TRUE(files.renamed.empty());
}

// The record is 1,134 bytes long and so reaches into three sectors: bytes 0 to 511, 512 to 1023
// and 1024 to 1133. Where the changed bytes lie decides, not how many there are: the last case
// sets two short texts, but they are too far apart for one sector.
TEST_F(StoreJobsTest, AStoreWritesOneSectorInPlaceOrTheFileAnew) {
  struct Case {
    const char* what;
    std::function<void(SettingsRecord&)> change;
    bool renamed;
  };
  const std::vector<Case> cases = {
      {"nothing changes", [](SettingsRecord&) {}, false},
      {"the date and the day counter",
       [](SettingsRecord& r) {
         r.last_run_date.set("12/25/1997");
         r.day_counter = 2;
       },
       false},
      {"the display directory, across a sector boundary",
       [](SettingsRecord& r) { r.display_dir.set(std::string(255, 'd')); }, true},
      {"the display type and an excluded name",
       [](SettingsRecord& r) {
         r.display_ext.set(".ANS");
         r.excluded_names[4].set("SYSOP");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text behind the record must survive both ways of storing; a file written anew has to
    // carry it over.
    files.Create("SYSOP.DAT", SettingsBytes(1, 7) + "second record");
    files.renamed.clear();
    SettingsFile settings = SettingsFile::Open(files, kSettingsNameJobs, settings_);
    settings.Load();
    // The change has to follow Load, which would overwrite it with the values from the file.
    c.change(settings_);
    const std::string expected = settings_.Encode() + "second record";
    settings.Store();
    EXPECT_EQ(*files.Read("SYSOP.DAT"), expected);
    EXPECT_EQ(files.renamed.size(), c.renamed ? 1u : 0u);
    // A single name in the list also shows that no scratch file was left after a rename.
    EXPECT_EQ(files.List(), std::vector<std::string>{"SYSOP.DAT"});
    // The file stays usable for the next store.
    settings_.day_counter = 3;
    // After a rename this store must reach the new file. Written to the replaced one, the 3 would
    // not be found under SYSOP.DAT.
    settings.Store();
    EXPECT_EQ(SettingsRecord::Decode(*files.Read("SYSOP.DAT")).day_counter, 3);
  }
}

// A copy is named after the day on the clock, and a further copy on the same day gets -2, then -3.
// Setup and reset share this numbering, so the reset below continues after the copy that setup
// made.
TEST_F(StoreJobsTest, SetupAndResetsKeepWhatTheyClearInTheHistoryFolder) {
  const std::string totals = PosterBytes("ANN", 4) + SentinelBytes();
  files.Create("SYSOP.DAT", SettingsBytes(5, 7));
  files.Create("tolvane.dat", totals);
  clock.today = {1997, 3, 7};
  CreatePostCountFile(files, clock, console);
  EXPECT_EQ(files.Read("history/TOLVANE-1997-03-07.DAT"), totals);
  EXPECT_EQ(console.reports(), std::vector<std::string>{"tolvane: the totals as they stood are "
                                                        "kept in history/TOLVANE-1997-03-07.DAT"});
  CreatePostCountFile(files, clock, console);  // an empty list is not kept
  EXPECT_EQ(files.List("history"), std::vector<std::string>{"TOLVANE-1997-03-07.DAT"});

  files.Create("TOLVANE.DAT", totals);
  ResetTotals(files, clock, console, settings_);
  files.Create("TOLVANE.DAT", PosterBytes("BOB", 2) + SentinelBytes());
  ResetTotals(files, clock, console, settings_);
  EXPECT_EQ(files.Read("history/TOLVANE-1997-03-07.DAT"), totals) << "never replaced";
  EXPECT_EQ(files.Read("history/TOLVANE-1997-03-07-2.DAT"), totals);
  EXPECT_EQ(files.Read("history/TOLVANE-1997-03-07-3.DAT"),
            PosterBytes("BOB", 2) + SentinelBytes());
  EXPECT_EQ(console.reports().back(),
            "tolvane: the totals as they stood are kept in history/TOLVANE-1997-03-07-3.DAT");
  EXPECT_EQ(console.reports().size(), 3u) << "one line for each copy";
  // Totals without a post: a daily reset of an idle board keeps nothing.
  clock.today = {2001, 10, 1};
  // BOB already stands at 0 from the reset before. A copy made now would carry the new date and
  // show up as a fourth file.
  ResetTotals(files, clock, console, settings_);
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), PosterBytes("BOB", 0) + SentinelBytes());
  EXPECT_EQ(files.List("history").size(), 3u) << "no copy and no scratch file";
  EXPECT_EQ(console.reports().size(), 3u);
}

// Both jobs must make the history copy before they touch or print anything. Each of three steps of
// the copy (write, sync, rename) is made to fail under setup and under reset, six runs in all, and
// the job must stop with the error of that step.
TEST_F(StoreJobsTest, AJobWhoseCopyFailsChangesNothing) {
  const std::string totals = PosterBytes("ANN", 4) + SentinelBytes();
  struct Case {
    FakeFileSystem::Op op;
    const char* name;
    int error;
  };
  for (bool setup : {true, false}) {
    for (const Case& c : {Case{FakeFileSystem::Op::kWrite, "TOLVANE.$$$", 101},
                          Case{FakeFileSystem::Op::kSync, "TOLVANE.$$$", 101},
                          Case{FakeFileSystem::Op::kRename, "TOLVANE.$$$", 5}}) {
      // A new platform for each run keeps files, screen output and a planned failure from carrying
      // over into the next.
      FakePlatform board;
      SettingsRecord settings;
      board.files.Create("SYSOP.DAT", SettingsBytes(5, 7));
      board.files.Create("TOLVANE.DAT", totals);
      board.files.FailNext(c.op, c.name, c.error);
      const ProgramStop stop = StopOf([&] {
        if (setup) CreatePostCountFile(board.files, board.clock, board.console);
        if (!setup) ResetTotals(board.files, board.clock, board.console, settings);
      });
      EXPECT_EQ(stop.exit_code(), c.error) << "the job went on";
      EXPECT_EQ(board.files.Read("TOLVANE.DAT"), totals);
      EXPECT_EQ(board.files.Read("SYSOP.DAT"), SettingsBytes(5, 7));
      EXPECT_TRUE(board.files.List("history").empty());
      EXPECT_EQ(board.console.transcript(), "");
    }
  }
  // Where the folder should be stands a file.
  files.Create("SYSOP.DAT", SettingsBytes(5, 7));
  files.Create("TOLVANE.DAT", totals);
  // A plain file in the folder's place leaves nowhere to put the copy, so the reset must stop with
  // ANN still at 4.
  files.Create("history", "a note");
  EXPECT_THROW(ResetTotals(files, clock, console, settings_), ProgramStop);
  EXPECT_EQ(files.Read("TOLVANE.DAT"), totals);
}

TEST_F(StoreJobsTest, SettingsFileStoresOnlyRecordZeroAndLoadsShortFilesAsError100) {
  // 100 bytes are far short of the 1,134 of a whole record, so Load stops with an error instead of
  // filling in part of it.
  files.Create("sysop.dat", std::string(100, 'x'));
  SettingsFile short_file = SettingsFile::Open(files, kSettingsNameJobs, settings_);
  EXPECT_EQ(StopOf([&] { short_file.Load(); }).report(), "Runtime error 100 at reading sysop.dat.");
  SettingsFile::Create(files, kSettingsNameConfig, settings_);
  // Create writes a blank record whose last byte, the created flag, is 1.
  EXPECT_EQ(*files.Read("SYSOP.DAT"), std::string(1133, '\0') + "\x01");
  EXPECT_EQ(settings_.created_flag, 0);  // the in-memory copy is not loaded
}

}  // namespace
}  // namespace tolvane
