/*
 * Lays out SYSOP.DAT and TOLVANE.DAT on a fake disk and checks what AdvanceDayCounter leaves on
 * disk, in memory and on the console. A run opens the settings file onto a SettingsRecord, loads
 * it, and only then advances the counter. The tests cover single runs over a table of dates and
 * periods, the text form of a date, a counter carried from run to run, and a reset that stops
 * halfway.
 */
#include "update/day_counter.h"

#include <gtest/gtest.h>

#include "platform/program_stop.h"
#include "store/settings_file.h"
#include "support/program_stop_of.h"
#include "update_board.h"

namespace tolvane {
namespace {

struct DayCase {
  const char* what;
  std::string last_run_date;
  int16_t reset_days;
  int16_t day_counter;
  Date today;
  int16_t day_counter_after;
  bool reset;
};

TEST(DayCounterTest, AdvancesOnANewDateAndResetsWhenDue) {
  // The cases with a positive ResetDays fit one rule: a new date adds one first, and a sum above
  // ResetDays becomes 1 with a reset. With ResetDays 7, a counter of 3 gives 4 and stays, while 7
  // gives 8 and resets. 32767 plus one is -32768 in 16 bits, which is not above 32767, so no reset
  // follows.
  const std::vector<DayCase> cases = {
      {"first run after configuration", "", 7, 1, {1997, 3, 7}, 2, false},
      {"same date: nothing moves", "3/7/1997", 7, 5, {1997, 3, 7}, 5, false},
      {"the day after the period", "3/6/1997", 7, 7, {1997, 3, 7}, 1, true},
      {"ResetDays 0 never moves", "3/6/1997", 0, 5, {1997, 3, 7}, 5, false},
      {"ResetDays 1 resets on every new date", "3/6/1997", 1, 1, {1997, 3, 7}, 1, true},
      {"negative ResetDays: no automatic reset, as with 0",
       "3/6/1997",
       -1,
       0,
       {1997, 3, 7},
       0,
       false},
      {"negative ResetDays and a higher counter", "3/6/1997", -31073, 5, {1997, 3, 7}, 5, false},
      {"a clock set back is a new date", "3/8/1997", 7, 3, {1997, 3, 7}, 4, false},
      {"the counter wraps as a 16-bit number",
       "3/6/1997",
       32767,
       32767,
       {1997, 3, 7},
       -32768,
       false},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.what);
    UpdateBoard board;
    board.disk.Create("SYSOP.DAT", SettingsBytes(c.last_run_date, c.reset_days, c.day_counter));
    board.disk.Create("Tolvane.Dat", Record("ANN", 5) + Sentinel());
    board.clock.today = c.today;
    SettingsRecord settings;
    SettingsFile file = SettingsFile::Open(board.files, "sysop.dat", settings);
    file.Load();
    AdvanceDayCounter(board.files, board.clock, board.console, file);
    SettingsFields after = ReadSettings(board.Read("SYSOP.DAT"));
    EXPECT_EQ(after.day_counter, c.day_counter_after);
    // The new date is stored even where ResetDays keeps the counter still.
    EXPECT_EQ(after.last_run_date, DateText(c.today));
    EXPECT_EQ(settings.day_counter, c.day_counter_after) << "memory holds what was stored";
    EXPECT_EQ(board.Read("Tolvane.Dat"),
              c.reset ? Record("ANN", 0) + Sentinel() : Record("ANN", 5) + Sentinel());
    EXPECT_EQ(board.console.transcript().find("Reseting User Stats") != std::string::npos, c.reset);
    // The kept copy is named for stderr.
    EXPECT_EQ(board.console.reports().size(), c.reset ? 1u : 0u);
  }
}

TEST(DayCounterTest, DatesHaveNoLeadingZeros) {
  EXPECT_EQ(DateText({1997, 1, 5}), "1/5/1997");
  EXPECT_EQ(DateText({1996, 12, 25}), "12/25/1996");
  EXPECT_EQ(DateText({2001, 10, 1}), "10/1/2001");
}

TEST(DayCounterTest, AWeeklyRunResetsOnItsEighthRunDate) {
  UpdateBoard board;
  board.disk.Create("SYSOP.DAT", SettingsBytes("1/1/1997", 7, 1));
  for (int week = 1; week <= 8; ++week) {
    // ANN gets her 5 posts back before each run; otherwise the zero left by week 7 would look like
    // a reset in week 8 too. SYSOP.DAT is not renewed, as it carries the counter and the last date
    // from run to run.
    board.disk.Create("Tolvane.Dat", Record("ANN", 5) + Sentinel());
    board.clock.today = {1997, 1, 1 + 3 * week};
    SettingsRecord settings;
    SettingsFile file = SettingsFile::Open(board.files, "sysop.dat", settings);
    file.Load();
    AdvanceDayCounter(board.files, board.clock, board.console, file);
    const bool reset = board.Read("Tolvane.Dat") == Record("ANN", 0) + Sentinel();
    EXPECT_EQ(reset, week == 7) << "run date " << week + 1;
    EXPECT_EQ(settings.day_counter, week == 7 ? 1 : (week < 7 ? week + 1 : 2));
  }
}

TEST(DayCounterTest, ADueResetWithoutPostCountsStopsBeforeTheDateIsStored) {
  UpdateBoard board;
  // The clock keeps the board's own date, which must differ from 3/6/1997 for the reset to be due.
  board.disk.Create("SYSOP.DAT", SettingsBytes("3/6/1997", 1, 1));
  ASSERT_TRUE(board.disk.TryRemove("Tolvane.Dat") == 0);
  SettingsRecord settings;
  SettingsFile file = SettingsFile::Open(board.files, "sysop.dat", settings);
  file.Load();
  EXPECT_EQ(
      StopOf([&] { AdvanceDayCounter(board.files, board.clock, board.console, file); }).report(),
      "Runtime error 2 at opening TOLVANE.DAT.")
      << "the reset needs TOLVANE.DAT";
  // A run on the stored date moves nothing, so a new date stored before the failed reset would
  // lose that reset.
  EXPECT_EQ(ReadSettings(board.Read("SYSOP.DAT")).last_run_date, "3/6/1997")
      << "the next run tries again";
}

}  // namespace
}  // namespace tolvane
