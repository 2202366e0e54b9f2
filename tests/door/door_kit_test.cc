/*
 * Runs the door kit against a fake file system and a test console that records text, colours,
 * beeps and pauses. Starting the kit picks a control file, applies its lines and the command-line
 * switches, and then either signs on or ends in a ProgramStop with an exit code and a report.
 * Tests of drawing start the kit first and then write through it, comparing what the kit was asked
 * for with what the console shows. Console positions are given as column, then row.
 */
#include "door/door_kit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/program_stop.h"
#include "support/fake_file_system.h"
#include "support/test_console.h"

namespace tolvane {
namespace {

constexpr std::string_view kNotice = "Creating Display file... Please wait...";

// Starts the kit the way the update job does; the stop, if any.
std::optional<ProgramStop> StartKit(DoorKit& kit) {
  // The stop is turned into a value so that a test can go on to check the console and the settings
  // as they stood when the run ended.
  try {
    kit.Start("DOOR.CTL");
  } catch (const ProgramStop& stop) {
    return stop;
  }
  return std::nullopt;
}

// The kit is built from the file system and the console, so both are declared before it: members
// are constructed in the order of declaration and destroyed in reverse.
struct Fixture {
  explicit Fixture(std::vector<std::string> parameters, std::string control = "")
      : kit(files, console, std::move(parameters)) {
    // Created even when the text is empty, so that a test which does not care about settings still
    // gets past the search for the file.
    files.Create("DOOR.CTL", control);
  }
  FakeFileSystem files;
  TestConsole console;
  DoorKit kit;
};

TEST(DoorKitTest, SignsOnInTheWorkAreaWithTheMultitaskerLineInGreen) {
  Fixture f({"/U"}, "COMPORT 2\r\n");
  f.console.MoveTo(1, 25);
  // Left on row 25 on purpose: the start has to clear this row too, although later output stays
  // above it.
  f.console.Write("old status row");
  ASSERT_FALSE(StartKit(f.kit));

  EXPECT_EQ(f.kit.settings().com_port, 2);
  EXPECT_EQ(f.console.RowText(1), "No Multiplexer Detected");
  EXPECT_EQ(f.console.ColourAt(1, 1), colour::kGreen);
  EXPECT_EQ(f.console.RowText(25), "");
  EXPECT_EQ(f.console.Row(), 2);
  EXPECT_EQ(f.console.Column(), 1);
  EXPECT_EQ(f.console.beeps(), 0);
  EXPECT_TRUE(f.console.pauses().empty());

  // The update job's opening, then enough lines to scroll the work area:
  // row 25 is never written.
  f.kit.ClearScreen();
  // The sign-on left green in force, so the colours are set before the notice is written.
  f.kit.SetColours(colour::kWhite, colour::kBlack);
  f.kit.WriteLine(kNotice);
  EXPECT_EQ(f.console.RowText(1), kNotice);
  EXPECT_EQ(f.console.ColourAt(1, 1), colour::kWhite);
  EXPECT_EQ(f.console.RowText(2), "");
  // The notice and 30 lines make 31 line ends in a work area of 24 rows. The last text therefore
  // stands on row 23 and the cursor waits on the empty row 24.
  for (int i = 1; i <= 30; ++i) f.kit.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(f.console.RowText(23), "line 30");
  EXPECT_EQ(f.console.RowText(24), "");
  EXPECT_EQ(f.console.RowText(25), "");
  // The backspace just moves the cursor back, and the c then overwrites the b.
  f.kit.Write("ab\bc");
  EXPECT_EQ(f.console.RowText(24), "ac");
}

TEST(DoorKitTest, FindsTheControlFile) {
  struct Case {
    std::vector<std::string> parameters;
    std::vector<std::string> files;  // each file's COMPORT line is its index + 1
    int com_port;                    // 0: the run stops
    std::string missing;             // the name the stop gives
  };
  // File names match in either case. /M12 asks for DOOR12.CTL, and /m123 does too because the
  // suffix is cut to two characters. If that file is missing, ddplus.ctl is tried next; a plain
  // DOOR.CTL beside it is not used, as the fourth and sixth cases show.
  const std::vector<Case> cases = {
      {{"/U"}, {"door.ctl"}, 1, ""},
      {{"/U", "/M12"}, {"DOOR.CTL", "Door12.Ctl"}, 2, ""},
      {{"/m123"}, {"DOOR.CTL", "DOOR12.CTL"}, 2, ""},
      {{"/M12"}, {"DOOR.CTL", "DDPLUS.CTL"}, 2, ""},
      {{}, {"ddplus.ctl"}, 1, ""},
      {{"/M12"}, {"DOOR.CTL"}, 0, "DOOR12.CTL"},
      {{"/U"}, {"DOOR2.CTL"}, 0, "DOOR.CTL"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    TestConsole console;
    for (size_t i = 0; i < c.files.size(); ++i) {
      files.Create(c.files[i], "COMPORT " + std::to_string(i + 1) + "\r\n");
    }
    DoorKit kit(files, console, c.parameters);
    std::optional<ProgramStop> stop = StartKit(kit);
    // The last file and the number of parameters tell the cases apart in a failure message.
    std::string label = c.files.back() + " " + std::to_string(c.parameters.size());
    if (c.com_port == 0) {
      ASSERT_TRUE(stop) << label;
      EXPECT_EQ(stop->exit_code(), 2) << label;
      EXPECT_EQ(stop->report(), "tolvane: the door control file " + c.missing +
                                    " is missing (and so is ddplus.ctl)")
          << label;
      // The screen names the file that was asked for and leaves out the fallback, which appears in
      // the report alone.
      EXPECT_EQ(console.transcript(), "ERROR: Configuration file, " + c.missing + ", is missing!\n")
          << label;
      EXPECT_EQ(console.beeps(), 4) << label;
      EXPECT_EQ(console.pauses(), std::vector<int>{2000}) << label;
    } else {
      ASSERT_FALSE(stop) << label;
      EXPECT_EQ(kit.settings().com_port, c.com_port) << label;
      EXPECT_EQ(console.beeps(), 0) << label;
    }
  }
}

// A control file that is there but cannot be opened still falls back to
// ddplus.ctl, and the screen still says "missing", as the kit always has;
// only the line for stderr and the exit code tell it from a missing one.
TEST(DoorKitTest, AControlFileThatCannotBeReadIsNotMissing) {
  struct Case {
    std::vector<std::string> files;       // created, each with COMPORT 1
    std::vector<std::string> unreadable;  // of those, the ones whose open fails with 5
    int exit_code;                        // 0: the run goes on
    std::string report;
  };
  // When both files are there and neither opens, the report names the one asked for first. The
  // fallback is named when it is the one that exists but cannot be read.
  const std::vector<Case> cases = {
      {{"DOOR.CTL"},
       {"DOOR.CTL"},
       5,
       "tolvane: the door control file DOOR.CTL cannot be read (permission denied)"},
      {{"DOOR.CTL", "ddplus.ctl"},
       {"DOOR.CTL", "ddplus.ctl"},
       5,
       "tolvane: the door control file DOOR.CTL cannot be read (permission denied)"},
      {{"ddplus.ctl"},
       {"ddplus.ctl"},
       5,
       "tolvane: the door control file ddplus.ctl cannot be read (permission denied), and "
       "DOOR.CTL is missing"},
      {{"DOOR.CTL", "ddplus.ctl"}, {"DOOR.CTL"}, 0, ""},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    TestConsole console;
    for (const std::string& name : c.files) files.Create(name, "COMPORT 1\r\n");
    for (const std::string& name : c.unreadable) {
      files.FailNext(FakeFileSystem::Op::kOpen, name, dos::kAccessDenied);
    }
    DoorKit kit(files, console, {"/U"});
    // Asked with the open failures already set up: a file that exists counts as found whether or
    // not it can be opened, and ddplus.ctl alone is enough.
    EXPECT_TRUE(kit.FindsControlFile("DOOR.CTL")) << "a board all the same";
    const std::optional<ProgramStop> stop = StartKit(kit);
    if (c.exit_code == 0) {
      EXPECT_FALSE(stop) << "the fallback is read";
      EXPECT_EQ(kit.settings().com_port, 1);
      continue;
    }
    ASSERT_TRUE(stop) << c.report;
    EXPECT_EQ(stop->exit_code(), c.exit_code);
    EXPECT_EQ(stop->report(), c.report);
    EXPECT_EQ(console.transcript(), "ERROR: Configuration file, DOOR.CTL, is missing!\n");
  }
}

TEST(DoorKitTest, InvalidParameterStopsBeforeTheLinesAfterIt) {
  Fixture f({}, "COMPORT 3\r\nSTATUS YES\r\nCOMPORT 4\r\n");
  std::optional<ProgramStop> stop = StartKit(f.kit);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->exit_code(), 13);
  EXPECT_EQ(stop->report(), "tolvane: invalid parameter in DOOR.CTL, line 2: STATUS YES");
  EXPECT_EQ(f.console.transcript(), "ERROR: Invalid parameter\n");
  EXPECT_EQ(f.console.RowText(1), "ERROR: Invalid parameter");
  EXPECT_EQ(f.console.beeps(), 4);
  EXPECT_EQ(f.console.pauses(), std::vector<int>{2000});
  // The line before the bad one has taken effect and the line after it has not: 3, neither the
  // default nor 4.
  EXPECT_EQ(f.kit.settings().com_port, 3);
}

TEST(DoorKitTest, LocalScreenOffDoesNotHideTheStopMessage) {
  FakeFileSystem files;
  TestConsole console;
  // There is no control file here, so the start fails while /V asks for a dark local screen; the
  // message must be drawn all the same.
  DoorKit kit(files, console, {"/V"});
  ASSERT_TRUE(StartKit(kit));
  EXPECT_EQ(console.RowText(1), "ERROR: Configuration file, DOOR.CTL, is missing!");
}

TEST(DoorKitTest, JunkInTheControlFileNeverStopsTheRun) {
  std::string junk;
  for (int i = 0; i < 256; ++i) {
    // 0x1A ends a text file, so it is kept out of the junk; otherwise nothing behind it would be
    // read.
    if (i != 0x1A) junk += static_cast<char>(i);
  }
  junk += std::string(100000, 'x') + "\n" + std::string(5000, ' ') + "\r\r\n\n";
  junk += std::string(300, '\0') + "\r\nPORT1 " + std::string(500, 'F') + " " +
          std::string(500, '9') + "\r\n";
  // STATUS YES would stop the run as an invalid parameter, so a start without a stop proves that
  // reading ended at the 0x1A.
  junk +=
      "MAXTIME 70000\r\n\x1A"
      "STATUS YES\r\n";  // behind the end-of-file byte
  Fixture f({}, junk);
  ASSERT_FALSE(StartKit(f.kit));
  // The value wraps at 16 bits: 70000 - 65536 = 4464. It also shows that the reader got through
  // all the junk in front of it.
  EXPECT_EQ(f.kit.settings().max_time, 4464);
  EXPECT_EQ(f.kit.settings().ports[0].base_address, 0);
  EXPECT_EQ(f.console.RowText(1), "No Multiplexer Detected");
}

TEST(DoorKitTest, NodeNumberFromTheFirstParameterOrN) {
  struct Case {
    std::vector<std::string> parameters;
    int node;
  };
  // A positive number as the very first parameter wins over /N. Zero, a negative number or text
  // there lets /N decide, and without a usable /N the node is 1. A number in second place is not
  // looked at, and $10 is read as hexadecimal.
  const std::vector<Case> cases = {
      {{"/U"}, 1},      {{"3", "/U"}, 3}, {{"/N5"}, 5},      {{"3", "/N5"}, 3},
      {{"/U", "3"}, 1}, {{"/N0"}, 1},     {{"0", "/N7"}, 7}, {{"-2", "/N7"}, 7},
      {{"$10"}, 16},    {{"257"}, 1},     {{"x3"}, 1},
  };
  for (const Case& c : cases) {
    Fixture f(c.parameters);
    ASSERT_FALSE(StartKit(f.kit));
    EXPECT_EQ(f.kit.settings().node, c.node) << testing::PrintToString(c.parameters);
  }
}

TEST(DoorKitTest, ColourRules) {
  Fixture f({});
  ASSERT_FALSE(StartKit(f.kit));
  f.kit.SetColours(colour::kWhite, colour::kBlack);

  // Foregrounds run from 0 to 31 and backgrounds from 0 to 7. One value out of range voids the
  // whole call, so yellow with background 8 does not even set the yellow.
  f.kit.SetForeground(32);
  f.kit.SetForeground(-1);
  f.kit.SetColours(colour::kYellow, 8);
  f.kit.SetColours(32, colour::kBlue);
  f.kit.SetColours(colour::kYellow, -1);
  EXPECT_EQ(f.console.Colour(), colour::kWhite);
  EXPECT_EQ(f.console.Background(), colour::kBlack);

  f.kit.SetForeground(31);
  EXPECT_EQ(f.console.Colour(), 31);
  f.kit.SetColours(colour::kYellow, 7);
  EXPECT_EQ(f.console.Colour(), colour::kYellow);
  EXPECT_EQ(f.console.Background(), 7);

  // What the kit holds in force counts, not what the console shows.
  f.console.SetColour(colour::kRed);
  // Yellow on 7 is what the kit already holds, so neither call reaches the console and the red set
  // behind its back stays.
  f.kit.SetForeground(colour::kYellow);
  f.kit.SetColours(colour::kYellow, 7);
  EXPECT_EQ(f.console.Colour(), colour::kRed);
  // The changed background is enough to send both colours again, which also replaces the red.
  f.kit.SetColours(colour::kYellow, 0);
  EXPECT_EQ(f.console.Colour(), colour::kYellow);
  EXPECT_EQ(f.console.Background(), 0);
}

TEST(DoorKitTest, MonoKeepsTheConsoleColoursButRemembersTheRequest) {
  Fixture f({}, "MONO\r\n");
  ASSERT_FALSE(StartKit(f.kit));
  // The sign-on line, green without MONO, is drawn in the console's own colour.
  EXPECT_EQ(f.console.ColourAt(1, 1), colour::kLightGrey);
  f.kit.SetColours(colour::kWhite, colour::kBlue);
  f.kit.WriteLine(kNotice);
  EXPECT_EQ(f.console.ColourAt(1, 2), colour::kLightGrey);
  EXPECT_EQ(f.console.BackgroundAt(1, 2), colour::kBlack);
  // The kit still reports the colours asked for, so a caller that reads them back does not notice
  // the MONO setting.
  EXPECT_EQ(f.kit.foreground(), colour::kWhite);
  EXPECT_EQ(f.kit.background(), colour::kBlue);
}

void ExpectLocalOffScreen(const TestConsole& console, int foreground, int background) {
  EXPECT_EQ(console.TextAt(17, 10, 46), kTolvaneStatusTitle);
  // The title is 46 characters wide and ends in three blanks. RowText drops trailing blanks, so 43
  // characters remain behind the 16 blank columns.
  EXPECT_EQ(console.RowText(10),
            "                " + std::string(kTolvaneStatusTitle).substr(0, 43));
  EXPECT_EQ(console.TextAt(26, 12, 29), "Local screen mode turned off.");
  EXPECT_EQ(console.RowText(1), "");
  // The top row, the title's row and the last row of the work area stand for the whole painted
  // screen.
  for (int row : {1, 10, 24}) {
    EXPECT_EQ(console.ColourAt(40, row), foreground) << row;
    EXPECT_EQ(console.BackgroundAt(40, row), background) << row;
  }
}

TEST(DoorKitTest, LocalScreenOffShowsTheTitleAndOnlyMovesTheCursor) {
  // STATFORE 14 and STATBACK 4 are the yellow and red expected below; the status colours paint
  // this screen.
  Fixture f({"/U", "/V"}, "STATFORE 14\r\nSTATBACK 4\r\n");
  ASSERT_FALSE(StartKit(f.kit));
  ExpectLocalOffScreen(f.console, colour::kYellow, colour::kRed);
  EXPECT_EQ(f.console.Row(), 2);  // the multitasker line, not drawn
  EXPECT_EQ(f.console.Column(), 1);

  f.kit.ClearScreen();
  EXPECT_EQ(f.console.Row(), 1);
  f.kit.SetColours(colour::kWhite, colour::kBlack);
  f.kit.Write(kNotice);
  EXPECT_EQ(f.console.Column(), 1 + static_cast<int>(kNotice.size()));
  // The notice has 39 characters, so the cursor stands in column 40. The first 41 dots fill row 1
  // up to column 80, the other nine bring the cursor to column 10 of row 2, and two backspaces
  // take it to 8.
  f.kit.Write(std::string(50, '.') + "\b\b");
  EXPECT_EQ(f.console.Row(), 2);
  EXPECT_EQ(f.console.Column(), 8);
  // The cursor follows the undrawn lines down and stops at row 24, as it would if the work area
  // scrolled.
  for (int i = 0; i < 30; ++i) f.kit.WriteLine("x");
  EXPECT_EQ(f.console.Row(), 24);
  ExpectLocalOffScreen(f.console, colour::kYellow, colour::kRed);

  // Clearing again paints the screen anew, whatever was set through the kit.
  f.kit.ClearScreen();
  ExpectLocalOffScreen(f.console, colour::kYellow, colour::kRed);
  // The title appears three times, once for the start and once for each of the two ClearScreen
  // calls. None of the text written through the kit is in the transcript.
  EXPECT_EQ(f.console.transcript(),
            std::string(kTolvaneStatusTitle) + "Local screen mode turned off." +
                std::string(kTolvaneStatusTitle) + "Local screen mode turned off." +
                std::string(kTolvaneStatusTitle) + "Local screen mode turned off.");
}

TEST(DoorKitTest, LocalScreenOffUnderMonoKeepsTheConsoleColours) {
  Fixture f({"/V"}, "MONO\r\nSTATFORE 14\r\nSTATBACK 4\r\n");
  ASSERT_FALSE(StartKit(f.kit));
  // MONO wins over STATFORE and STATBACK: the same screen appears, in light grey on black.
  ExpectLocalOffScreen(f.console, colour::kLightGrey, colour::kBlack);
}

}  // namespace
}  // namespace tolvane
