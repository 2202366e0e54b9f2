#include "browse/totals_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_stop.h"
#include "support/fake_file_system.h"
#include "support/fake_platform.h"
#include "support/fakes.h"
#include "support/record_bytes.h"
#include "support/test_console.h"

namespace tolvane {
namespace {

const std::string kSentinel = PosterBytes("", 0, 1);
const std::string kRule(79, '\xCD');

class TotalsBrowserTest : public ::testing::Test, public FakePlatform {
 protected:
  // Negative so that a plain return cannot be confused with an end of the program with exit code
  // 0.
  static constexpr int kReturned = -1;

  // Runs the browser with KEYS typed; kReturned when it returned, else
  // the exit code it ended the program with.
  int Browse(const std::string& keys) {
    console.SetColour(colour::kWhite);  // as the front end leaves it
    console.Type(keys);
    try {
      const JobOutcome outcome = BrowseTotals(Totals(), console);
      return outcome.ends_program() ? outcome.exit_code() : kReturned;
    } catch (const ProgramStop& stop) {
      report = stop.report();
      return stop.exit_code();
    }
  }

  PosterList Totals() { return ReadPosterList(files, "Tolvane.Dat", ListEnd::kEndFlagOne); }

  void ExpectHeader() {
    EXPECT_EQ(console.RowText(1), kRule);
    EXPECT_EQ(console.RowText(2), " [ENTER] - next user       'Q' ( anytime ) - quit");
    // The lengths are the rule with its line end (80), the prompt with its trailing blank and line
    // end (51), the rule again (80) and an empty line (1). The transcript keeps the trailing blank
    // that RowText drops.
    EXPECT_EQ(console.transcript().substr(0, 80 + 51 + 80 + 1),
              kRule + "\n [ENTER] - next user       'Q' ( anytime ) - quit \n" + kRule + "\n\n");
    EXPECT_EQ(console.RowText(3), kRule);
    EXPECT_EQ(console.RowText(4), "");
    EXPECT_EQ(console.ColourAt(1, 1), colour::kDarkGrey);
    EXPECT_EQ(console.ColourAt(2, 2), colour::kLightBlue);
    EXPECT_EQ(console.ColourAt(79, 3), colour::kDarkGrey);
  }

  // Set only when Browse() catches a ProgramStop; otherwise it keeps its earlier value.
  std::string report;
};

TEST_F(TotalsBrowserTest, FreshFileShowsTheHeaderAndEndsTheProgramWithoutWaiting) {
  files.Create("TOLVANE.DAT", kSentinel);
  // No key is typed: waiting for one would end with exit code 1 instead.
  EXPECT_EQ(Browse(""), 0);
  EXPECT_EQ(report, "");
  ExpectHeader();
  EXPECT_EQ(console.Row(), 5);
}

TEST_F(TotalsBrowserTest, ShowsOnePosterPerKeyAndEndsAtTheSentinel) {
  files.Create("TOLVANE.DAT", PosterBytes("JOHN DOE", 12) + PosterBytes("John Doe ", 0) +
                                  PosterBytes("Ren\x82", -3) + kSentinel + PosterBytes("STALE", 9));
  const std::string before = *files.Read("tolvane.dat");
  // Enter, a letter and a blank all move on. The third key leads to the sentinel, which ends the
  // program without a further key, so STALE behind it is never shown.
  EXPECT_EQ(Browse("\rx "), 0);
  EXPECT_EQ(console.keys.Remaining(), 0u);
  ExpectHeader();
  const std::pair<int, std::string> rows[] = {
      {5, "JOHN DOE"}, {6, "Number of posts : 12"},  {7, "John Doe"}, {8, "Number of posts : 0"},
      {9, "Ren\x82"},  {10, "Number of posts : -3"}, {11, ""},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(console.RowText(row), text) << row;
  EXPECT_EQ(console.ColourAt(1, 5), colour::kGreen);
  EXPECT_EQ(console.ColourAt(1, 6), colour::kLightGrey);
  EXPECT_EQ(console.ColourAt(20, 6), colour::kLightGrey);
  EXPECT_EQ(*files.Read("tolvane.dat"), before);  // nothing written
}

TEST_F(TotalsBrowserTest, QReturnsAtOnceWithoutReadingFurther) {
  for (const char* key : {"Q", "q"}) {
    // Nothing follows the first poster: showing past it would stop with 100.
    files.Create("TOLVANE.DAT", PosterBytes("SYSOP", 4));
    TestConsole fresh;
    fresh.Type(key);
    EXPECT_FALSE(BrowseTotals(Totals(), fresh).ends_program());
    EXPECT_EQ(fresh.RowText(5), "SYSOP") << key;
    EXPECT_EQ(fresh.RowText(6), "Number of posts : 4") << key;
  }
}

TEST_F(TotalsBrowserTest, OnlyEndFlagOneEndsTheList) {
  // An end flag of 2 does not close the list: ODD is shown like a poster and the key leads on to
  // the real sentinel.
  files.Create("TOLVANE.DAT", PosterBytes("ODD", 1, 2) + kSentinel);
  EXPECT_EQ(Browse("\r"), 0);
  EXPECT_EQ(console.RowText(5), "ODD");
}

TEST_F(TotalsBrowserTest, FileFailures) {
  // No file has been created yet, so this run fails at opening the list.
  EXPECT_EQ(Browse(""), dos::kFileNotFound);
  EXPECT_NE(report.find("Runtime error 2 at "), std::string::npos);

  // A list without a sentinel: the read past the last record stops.
  files.Create("TOLVANE.DAT", PosterBytes("A", 1) + PosterBytes("B", 2));
  EXPECT_EQ(Browse("\r\r"), dos::kReadPastEnd);
  EXPECT_NE(report.find("Runtime error 100 at "), std::string::npos);
}

}  // namespace
}  // namespace tolvane
