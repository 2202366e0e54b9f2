/*
 * Tests the screen that shows the stored settings and changes them one entry at a time. A test
 * puts a record in the in-memory file service, opens it and plays keys through RunEditScreen,
 * which loads the record, draws it, takes a command as a single key, stores the changed entry and
 * draws again. Enter at the command makes the screen return; keys that run out earlier end the run
 * with kInputEnded and leave the last drawing to be read. What later output scrolls or draws away
 * is checked in recorded frames or the transcript, so RecordFrames() has to come before the run.
 */
#include "config/edit_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "config_fixture.h"

namespace tolvane {
namespace {

class EditScreenTest : public ConfigTest {
 protected:
  // Leaves the settings record in memory as it was, because opening does not load it; what a test
  // later finds there came from the screen's own load. A second call in one test replaces the
  // file.
  void Open(const SettingsRecord& record) {
    CreateSettingsFile(record);
    OpenSettingsFile();
  }
  // Needs settings_file to be set first, since it dereferences the optional. The console lives as
  // long as the test, so the transcript and the list of pauses keep growing over several calls.
  int RunEdit(const std::string& keys) {
    return Run(keys, [&] { RunEditScreen(console, files, *settings_file); });
  }
  // Fails the next write of SYSOP.DAT, so a screen that stores stops.
  void ForbidStores() { files.FailNext(FakeFileSystem::Op::kWrite, "sysop.dat", dos::kDiskWrite); }
};

// One short of the 80 columns, so the last column of the row stays blank.
const std::string kRule(79, '\xCD');
const std::string kEditLine =
    " Edit : [ENTER] - Quit & Save       [#1-#9] - Number of entry to change";

TEST_F(EditScreenTest, FreshFileRows) {
  // Uses Create, not Open(), to get the record a first run makes: empty strings and zero days. Row
  // 5 therefore has two blanks where the file name would stand.
  settings_file = SettingsFile::Create(files, kSettingsNameConfig, settings);
  EXPECT_EQ(RunEdit(""), kInputEnded);

  const std::pair<int, std::string> rows[] = {
      {1, "  Current Configuration Settings"},
      {2, kRule},
      {3, "1. Display type :  "},
      {4, "2. Name of Display file created : "},
      {5, "3. Directory That  is created in : "},
      {6, "4. Tolvane will autoreset after 0 days"},
      {7, ""},
      {8, "5. <NONE>"},
      {9, "6. <NONE>"},
      {10, "7. <NONE>"},
      {11, "8. <NONE>"},
      {12, "9. <NONE> "},
      {13, ""},
      {14, kEditLine},
      {15, "Command :  "},
      {16, ""},
  };
  // Reads one column past each text and expects a blank there. Unlike RowText, which drops
  // trailing blanks, this also pins the blanks that end a row, such as the two after "Command :".
  for (const auto& [row, text] : rows) {
    EXPECT_EQ(console.TextAt(1, row, static_cast<int>(text.size()) + 1), text + " ") << row;
  }
  EXPECT_EQ(console.ColourAt(1, 1), colour::kWhite);
  EXPECT_EQ(console.ColourAt(1, 2), colour::kLightBlue);
  EXPECT_EQ(console.ColourAt(19, 3), colour::kWhite);  // the blank display type
  EXPECT_EQ(console.ColourAt(1, 6), colour::kLightBlue);
  for (int row = 8; row <= 12; ++row) EXPECT_EQ(console.ColourAt(4, row), colour::kLightBlue);
  // "Command :  " fills columns 1 to 11, so the cursor waits in column 12.
  EXPECT_EQ(console.Column(), 12);
  EXPECT_EQ(console.Row(), 15);
}

TEST_F(EditScreenTest, ConfiguredFileRowsAndColours) {
  SettingsRecord record = Configured();
  record.excluded_names[4].set("CO SYSOP");
  Open(record);
  EXPECT_EQ(RunEdit(""), kInputEnded);

  // The file name appears twice, as the value of row 4 and inside the sentence of row 5, so a
  // change to it alters both rows.
  EXPECT_EQ(console.RowText(3), "1. Display type : Using Ansi");
  EXPECT_EQ(console.RowText(4), "2. Name of Display file created : hello1.ans");
  EXPECT_EQ(console.RowText(5), "3. Directory That hello1.ans is created in : C:\\BBS\\DISP");
  EXPECT_EQ(console.RowText(6), "4. Tolvane will autoreset after 30 days");
  EXPECT_EQ(console.RowText(8), "5. SYSOP Is excluded from Top10 list");
  EXPECT_EQ(console.RowText(9), "6. <NONE>");
  EXPECT_EQ(console.RowText(10), "7. LOCAL Is excluded from Top10 list");
  EXPECT_EQ(console.RowText(11), "8. <NONE>");
  EXPECT_EQ(console.RowText(12), "9. CO SYSOP Is excluded from Top10 list");
  EXPECT_EQ(console.RowText(14), kEditLine);

  struct Colour {
    int column, row, colour;
  };
  // The columns follow from the lengths of the values. On row 5 the 10 characters of hello1.ans
  // fill columns 19 to 28, the white text goes on at 29 and the directory starts at 46. On row 8
  // SYSOP ends at column 8 and the green "Is" starts at 10; with the longer CO SYSOP on row 12 it
  // starts at 13.
  const Colour colours[] = {
      {1, 3, colour::kWhite},      {19, 3, colour::kLightBlue}, {1, 4, colour::kWhite},
      {35, 4, colour::kLightBlue}, {1, 5, colour::kWhite},      {19, 5, colour::kLightBlue},
      {29, 5, colour::kWhite},     {46, 5, colour::kLightBlue}, {1, 8, colour::kLightBlue},
      {4, 8, colour::kLightBlue},  {10, 8, colour::kGreen},     {1, 9, colour::kLightBlue},
      {4, 10, colour::kLightBlue}, {10, 10, colour::kGreen},    {4, 12, colour::kLightBlue},
      {13, 12, colour::kGreen},    {1, 14, colour::kYellow},    {10, 14, colour::kWhite},
      {15, 14, colour::kYellow},   {37, 14, colour::kYellow},   {38, 14, colour::kWhite},
      {42, 14, colour::kWhite},    {43, 14, colour::kYellow},   {1, 15, colour::kYellow},
  };
  for (const Colour& c : colours) {
    EXPECT_EQ(console.ColourAt(c.column, c.row), c.colour) << c.column << "," << c.row;
  }
}

TEST_F(EditScreenTest, DisplayTypeShownOnlyForTheTwoExactExtensions) {
  const std::pair<std::string, std::string> cases[] = {
      {".ANS", "1. Display type : Using Ansi"},
      {".BBS", "1. Display type : Using .BBS (Wildcat!)"},
      {".ans", "1. Display type :"},
      {".TXT", "1. Display type :"},
  };
  // The match is case-sensitive: .ans leaves the type blank although .ANS is known.
  for (const auto& [ext, row] : cases) {
    SettingsRecord record;
    record.display_ext.set(ext);
    files.Create("SYSOP.DAT", record.Encode());
    OpenSettingsFile();
    // A console of its own with no keys typed: the screen draws once and stops at its first key
    // wait. The stop is expected, so the handler is empty and the check reads what was drawn.
    TestConsole screen;
    try {
      RunEditScreen(screen, files, *settings_file);
    } catch (const ProgramStop&) {
    }
    EXPECT_EQ(screen.RowText(3), row) << ext;
  }
}

TEST_F(EditScreenTest, EnterLeavesWithoutStoring) {
  Open(Configured());
  ForbidStores();
  // The x needs no Enter, as commands are single keys. With the next write set to fail, kReturned
  // shows that neither key led to a store.
  EXPECT_EQ(RunEdit("x\r"), kReturned);  // another key only draws again
  EXPECT_EQ(StoredBytes(), Configured().Encode());
}

TEST_F(EditScreenTest, EachDrawingLoadsWhatIsStored) {
  Open(Configured());
  settings = SettingsRecord{};  // memory holds other values
  EXPECT_EQ(RunEdit(""), kInputEnded);
  EXPECT_EQ(console.RowText(6), "4. Tolvane will autoreset after 30 days");
  EXPECT_EQ(settings.last_run_date.value(), "3/7/1996");
}

TEST_F(EditScreenTest, DisplayTypeEntryAsksUntilOneOrTwo) {
  Open(Configured());
  RecordFrames();
  // The 1 picks the entry and abc with its Enter is the first answer, so the frame before key 5
  // shows the refusal. At that point the text just reaches row 25 and nothing has scrolled off.
  const std::string first = "1abc\r";
  EXPECT_EQ(RunEdit(first + "0\r3\r-1\r\r2\r"), kInputEnded);

  const ScreenModel& asked_again = FrameBeforeKey(first.size());
  const std::pair<int, std::string> rows[] = {
      {15, "Command :"},
      {16, "1. Renegade       .ANS"},
      {17, "2. Wildcat!       .BBS"},
      {18, ""},
      {19, "Enter the number for the Display type you wish to use : abc"},
      {20, "Incorect Display Type... must be 1. or 2."},
      {21, ""},
      {22, "1. Renegade       .ANS"},
      {23, "2. Wildcat!       .BBS"},
      {24, ""},
      {25, "Enter the number for the Display type you wish to use :"},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(asked_again.TrimmedText(row), text) << row;
  EXPECT_EQ(asked_again.ColourAt(1, 16), colour::kGreen);
  EXPECT_EQ(asked_again.ColourAt(1, 19), colour::kWhite);
  EXPECT_EQ(asked_again.ColourAt(1, 20), colour::kRed);
  EXPECT_EQ(asked_again.ColourAt(1, 25), colour::kWhite);

  SettingsRecord expected = Configured();
  expected.display_ext.set(".BBS");
  EXPECT_EQ(StoredBytes(), expected.Encode());  // every other field as loaded
  // The empty answer only moves to the next line and reading goes on: the 2 follows with neither a
  // message nor the question in between.
  EXPECT_NE(console.transcript().find(": \n2\nUsing BBS\n"), std::string::npos);
  EXPECT_EQ(console.RowText(3), "1. Display type : Using .BBS (Wildcat!)");
}

TEST_F(EditScreenTest, FileNameEntryAppliesTheStoredExtension) {
  Open(Configured());
  // The 2 is taken at once, so the Enter behind it already counts as an empty file name.
  EXPECT_EQ(RunEdit("2\rwelcome\r"), kInputEnded);
  EXPECT_EQ(Stored().display_file_name.value(), "welcome.ANS");
  // An empty answer asks again after a line end.
  EXPECT_NE(console.transcript().find("Command :  \nEnter the name of display file to create : \n"
                                      "\nEnter the name of display file to create : welcome\n"),
            std::string::npos);
  EXPECT_EQ(console.RowText(4), "2. Name of Display file created : welcome.ANS");
  // The field starts at byte 516 with its length, here 11, and the characters follow.
  EXPECT_EQ(StoredBytes()->substr(516, 12), "\x0Bwelcome.ANS");

  // A shorter name leaves the old characters behind its end on disk.
  EXPECT_EQ(RunEdit("2hi\r"), kInputEnded);
  // Length 6 covers hi.ANS; the five bytes after it, e.ANS, are the tail of welcome.ANS. Decoding
  // stops at the length, so the next check reads the short name alone.
  EXPECT_EQ(StoredBytes()->substr(516, 12), "\x06hi.ANSe.ANS");
  EXPECT_EQ(Stored().display_file_name.value(), "hi.ANS");

  // With no display type stored nothing is appended.
  Open(SettingsRecord{});
  EXPECT_EQ(RunEdit("2hello1\r"), kInputEnded);
  EXPECT_EQ(Stored().display_file_name.value(), "hello1");
}

TEST_F(EditScreenTest, DirectoryEntryWaitsForEnterAfterAnEmptyAnswer) {
  Open(Configured());
  RecordFrames();
  const std::string first = "3\r";
  // The Enter after the 3 is an empty path. The line "ignored" is then used up by the wait for
  // Enter and never becomes a directory; the line after it does.
  EXPECT_EQ(RunEdit(first + "ignored\rdisp\\NEW\\\r"), kInputEnded);

  const ScreenModel& waiting = FrameBeforeKey(first.size());
  const std::pair<int, std::string> rows[] = {
      {16, ""},
      {17, "Enter the full path to the directory you wish to save your display"},
      {18, "file to  ( NO trailing balackslash ).       i.e.  C:\\Wildcat\\Disp"},
      {19, "Enter Path :"},
      {20, " Must have a directory assigned in order for Tolvane to create a Display file"},
      {21, ""},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(waiting.TrimmedText(row), text) << row;
  EXPECT_EQ(waiting.ColourAt(1, 17), colour::kWhite);
  EXPECT_EQ(waiting.Row(), 21);

  // After the Enter it asks again; the directory is stored as typed.
  EXPECT_NE(console.transcript().find("Display file\nignored\n\n\nEnter the full path"),
            std::string::npos);
  EXPECT_EQ(Stored().display_dir.value(), "disp\\NEW\\");
}

TEST_F(EditScreenTest, DirectoryEntryRefusesDosPathsAndNotesAMissingOne) {
  Open(Configured());
  RecordFrames();
  EXPECT_EQ(RunEdit("3C:\\WILDCAT\\DISP\r\\\\server\\disp\rdisp\r"), kInputEnded);

  // Each refusal on its own line in red, and the question at once again.
  const std::string asked =
      "Enter the full path to the directory you wish to save your display\n"
      "file to  ( NO trailing balackslash ).       i.e.  C:\\Wildcat\\Disp\n"
      "Enter Path : ";
  // One unbroken stretch of transcript, which proves that a refused path brings the question back
  // without the wait for Enter that an empty one causes.
  const std::string expected =
      asked +
      "C:\\WILDCAT\\DISP\n"
      "A drive letter (C:) cannot be used on this system: type a Linux path\n\n\n" +
      asked +
      "\\\\server\\disp\n"
      "A \\\\server\\share path cannot be used on this system: give its mount point\n\n\n" +
      asked +
      "disp\n"
      "Note: that directory does not exist yet; create it before tolvane /U runs\n";
  EXPECT_NE(console.transcript().find(expected), std::string::npos) << console.transcript();
  // The row on SCREEN that shows TEXT, 0 when none does.
  auto row_of = [](const ScreenModel& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
      if (screen.TrimmedText(row) == text) return row;
    }
    return 0;
  };
  const ScreenModel& after_drive = FrameBeforeKey(std::string("3C:\\WILDCAT\\DISP\r").size());
  const int refusal =
      row_of(after_drive, "A drive letter (C:) cannot be used on this system: type a Linux path");
  // Row 0 means the text was not found and is no row of the screen, so the test has to end here
  // before the row is used below.
  ASSERT_NE(refusal, 0);
  EXPECT_EQ(after_drive.ColourAt(1, refusal), colour::kRed);
  // Below the refusal come two empty rows and the two rows of instructions, which puts the prompt
  // five rows down.
  EXPECT_EQ(after_drive.TrimmedText(refusal + 5), "Enter Path :");
  EXPECT_EQ(after_drive.ColourAt(1, refusal + 5), colour::kWhite);

  // The missing directory is stored, the note shown before the screen is
  // drawn again.
  EXPECT_EQ(Stored().display_dir.value(), "disp");
  EXPECT_EQ(console.pauses(), std::vector<int>{1500});
  const ScreenModel& noted = FrameAtPause(0);
  const int note =
      row_of(noted, "Note: that directory does not exist yet; create it before tolvane /U runs");
  ASSERT_NE(note, 0);
  EXPECT_EQ(noted.ColourAt(1, note), colour::kYellow);
  EXPECT_EQ(console.RowText(5), "3. Directory That hello1.ans is created in : disp");

  // A directory that exists is taken without a note or a pause.
  files.MakeDirectory("/srv/bbs/disp");
  EXPECT_EQ(RunEdit("3/srv/bbs/disp\r"), kInputEnded);
  EXPECT_EQ(Stored().display_dir.value(), "/srv/bbs/disp");
  // Still the single pause of the first run, as the list covers both runs.
  EXPECT_EQ(console.pauses().size(), 1u);
}

TEST_F(EditScreenTest, FileNameEntryRefusesANameTooLongToPublish) {
  SettingsRecord record = Configured();
  record.display_dir.set("disp");
  Open(record);
  // Room is needed for the scratch ending .$$$ too: welcome.ANS comes to 11 + 4 = 15 characters
  // and is refused, hello.ANS to 9 + 4 = 13 and is taken.
  files.longest_name = 14;
  EXPECT_EQ(RunEdit("2welcome\rhello\r"), kInputEnded);
  EXPECT_NE(console.transcript().find(
                "create : welcome\n"
                "That name is too long to publish on this system: give a shorter one\n"
                "\nEnter the name of display file to create : hello\n"),
            std::string::npos);
  EXPECT_EQ(Stored().display_file_name.value(), "hello.ANS");
}

TEST_F(EditScreenTest, ResetDaysEntryTakesZeroTo32767) {
  Open(Configured());
  // 32768 is one more than the 16-bit field can hold, and -5 is below the range; both are refused
  // like the word. The empty answer gets only a line end, without the message.
  EXPECT_EQ(RunEdit("4soon\r\r-5\r32768\r0\r"), kInputEnded);
  EXPECT_EQ(Stored().reset_days, 0);
  const std::string asked = "Reset Tolvane after how many days (0 = no autoreset) : ";
  const std::string refused = "Not a Valid number... please choose another\n";
  EXPECT_NE(
      console.transcript().find("Command :  \n\n" + asked + "soon\n" + refused + asked + "\n-5\n" +
                                refused + asked + "32768\n" + refused + asked + "0\n"),
      std::string::npos);

  // A blank before the number is skipped.
  EXPECT_EQ(RunEdit("4 32767\r"), kInputEnded);
  EXPECT_EQ(Stored().reset_days, 32767);
  EXPECT_EQ(console.RowText(6), "4. Tolvane will autoreset after 32767 days");
}

TEST_F(EditScreenTest, NameEntriesStoreTheirOwnFieldUpperCased) {
  Open(Configured());
  // Stops while the name is awaited, so the entry's rows can be read and nothing has been stored
  // yet.
  EXPECT_EQ(RunEdit("5"), kInputEnded);
  EXPECT_EQ(console.RowText(17), "[ENTER] - make a blank entry");
  EXPECT_EQ(console.ColourAt(1, 17), colour::kYellow);
  EXPECT_EQ(console.ColourAt(2, 17), colour::kWhite);
  EXPECT_EQ(console.ColourAt(7, 17), colour::kYellow);
  EXPECT_EQ(console.RowText(18), "Enter the name you wish to exclude from the top10 list :");

  const std::pair<char, std::string> entries[] = {
      {'5', "sysop jones"}, {'6', "abcdefghijklmnopqrstuvwxy"}, {'7', ""}, {'8', " co\x82 "},
      {'9', "Local"},
  };
  // Keys 5 to 9 stand for names 0 to 4. The lines are queued first and RunEdit adds its Enter
  // behind them, so one run makes all five entries and then leaves.
  for (const auto& [key, name] : entries) console.Type(std::string(1, key) + name + "\r");
  EXPECT_EQ(RunEdit("\r"), kReturned);
  // The 25 letters are cut to the 20 the field holds, and the empty answer clears the stored
  // LOCAL. Blanks around a name stay, and the byte 82 hex passes through upper-casing unchanged.
  const std::string expected[] = {"SYSOP JONES", "ABCDEFGHIJKLMNOPQRST", "", " CO\x82 ", "LOCAL"};
  const SettingsRecord stored = Stored();
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(stored.excluded_names[i].value(), expected[i]) << i;
  EXPECT_EQ(stored.display_file_name.value(), "hello1.ans");
  EXPECT_EQ(stored.last_run_date.value(), "3/7/1996");
  EXPECT_EQ(stored.created_flag, 1);
}

TEST_F(EditScreenTest, AFailedStoreStopsWithTheRuntimeError) {
  Open(Configured());
  ForbidStores();
  // Changing the days writes straight into SYSOP.DAT, not to a scratch file, so the failure set on
  // that name is the one it meets. The error number becomes the exit code.
  EXPECT_EQ(RunEdit("47\r"), dos::kDiskWrite);
  EXPECT_NE(last_report.find("Runtime error 101 at "), std::string::npos);
}

}  // namespace
}  // namespace tolvane
