#include "config/configure_dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "config_fixture.h"

namespace tolvane {
namespace {

class ConfigureDialogueTest : public ConfigTest {
 protected:
  // The settings file as the configuration program leaves it before its
  // menu: opened, nothing loaded.
  void SetUp() override {
    CreateSettingsFile(Configured());
    OpenSettingsFile();
    console.SetColour(colour::kGreen);  // as the main menu leaves it
  }
  int RunDialogue(const std::string& keys) {
    return Run(keys, [&] { RunConfigureDialogue(console, files, *settings_file); });
  }
  // Text of (COLUMN, ROW) to the row's end, trailing blanks dropped.
  std::string From(int column, int row) const {
    std::string text = console.TextAt(column, row, 81 - column);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The text inside the frame on ROW of a screen shown earlier.
  static std::string InsideOf(const ScreenModel& screen, int row) {
    std::string text = screen.TextAt(2, row, 77);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The text inside the frame on ROW.
  std::string Inside(int row) const {
    std::string text = console.TextAt(2, row, 77);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

// Answers up to the question for the first excluded name.
const std::string kUpToTheNames = "2\rhello1\r/srv/bbs/disp\r7\r";

TEST_F(ConfigureDialogueTest, FrameAndDisplayTypeQuestion) {
  EXPECT_EQ(RunDialogue(""), kInputEnded);

  EXPECT_EQ(console.RowText(1), "\xDA" + std::string(77, '\xC4') + "\xBF");
  for (int row = 2; row <= 14; ++row) {
    EXPECT_EQ(console.TextAt(1, row, 1), "\xB3") << row;
    EXPECT_EQ(console.TextAt(79, row, 2), "\xB3 ") << row;
    EXPECT_EQ(console.ColourAt(79, row), colour::kGreen) << row;
  }
  EXPECT_EQ(console.RowText(15), "\xC0" + std::string(77, '\xC4') + "\xD9");
  EXPECT_EQ(console.ColourAt(1, 1), colour::kGreen);
  EXPECT_EQ(console.ColourAt(79, 15), colour::kGreen);

  const std::pair<int, std::string> texts[] = {
      {2, "Enter selection key 1 or 2..  Use Number 1 for a BBS that uses strict"},
      {3, "ANSI codes.. enter 2 for a Wildcat! bbs."},
      {4, ""},
      {5, "1. Renegade           .ANS"},
      {6, "2. Wildcat!           .BBS"},
      {7, ""},
      {8, "A duplicate ASCII file will automatically be created in the same"},
      {9, "directory, along with which ever Display type you choose"},
      {10, ""},
      {12, ""},
  };
  for (const auto& [row, text] : texts) {
    EXPECT_EQ(Inside(row), text) << row;
    if (!text.empty()) {
      EXPECT_EQ(console.ColourAt(2, row), colour::kGreen) << row;
    }
  }
  EXPECT_EQ(console.RowText(16), "");
  EXPECT_EQ(console.RowText(17), "Enter the number for the Display type you wish to use :");
  EXPECT_EQ(console.ColourAt(1, 17), colour::kWhite);
  EXPECT_EQ(console.Column(), 57);
  EXPECT_EQ(console.Row(), 17);
  EXPECT_EQ(settings.day_counter, 1);  // set in memory only
  EXPECT_EQ(StoredBytes(), Configured().Encode());
}

TEST_F(ConfigureDialogueTest, DisplayTypeIsAskedUntilOneOrTwo) {
  RecordFrames();
  EXPECT_EQ(RunDialogue("0\r3\r-1\rabc\r\r 1 x\r"), kInputEnded);
  EXPECT_EQ(console.transcript().find("Incorect Display Type... must be 1. or 2. \n") !=
                std::string::npos,
            true);

  // Shown while the last answer is awaited: the message in red on row 12,
  // the earlier answer still standing on row 17 behind the prompt.
  const ScreenModel& before = FrameBeforeKey(std::string("0\r3\r-1\rabc\r").size());
  EXPECT_EQ(before.TextAt(2, 12, 42), "Incorect Display Type... must be 1. or 2. ");
  EXPECT_EQ(before.ColourAt(2, 12), colour::kRed);
  EXPECT_EQ(before.TrimmedText(17), "Enter the number for the Display type you wish to use : abc");

  const ScreenModel& using_ansi = FrameAtPause(0);
  EXPECT_EQ(console.pauses(), std::vector<int>{1500});
  EXPECT_EQ(using_ansi.TextAt(2, 12, 11), "Using Ansi ");
  EXPECT_EQ(using_ansi.ColourAt(2, 12), colour::kLightBlue);
  for (int row = 2; row <= 11; ++row) {
    EXPECT_EQ(using_ansi.TextAt(2, row, 77), std::string(77, ' ')) << row;
  }
  EXPECT_EQ(settings.display_ext.value(), ".ANS");
  EXPECT_EQ(console.TextAt(2, 12, 77), std::string(77, ' '));  // gone after the pause
}

TEST_F(ConfigureDialogueTest, FileNameAndDirectoryQuestions) {
  RecordFrames();
  EXPECT_EQ(RunDialogue("2\r\rhello1\r\r"), kInputEnded);
  EXPECT_EQ(settings.display_file_name.value(), "hello1.BBS");

  // The file-name step's text, seen while its question waited.
  const ScreenModel& name_step = FrameBeforeKey(2);
  EXPECT_EQ(name_step.TrimmedText(17), "Enter the name of display file to create :");
  const std::pair<int, std::string> name_texts[] = {
      {2, "Enter the name of the display file that your bbs recognizes as a bulletin,"},
      {3, "or a hello screen... for example, Wildcat! uses a series of screens"},
      {4, "called hello#.BBS screens, so for Wildcat!, you might want to name"},
      {5, "your display file hello1.bbs.. or which ever hello screen you have available."},
      {6, ""},
      {7, "same for renegade, or which ever type of BBS you run.. just name the display"},
      {8, "file, one of you welcome screens, or bulletin screens."},
  };
  for (const auto& [row, text] : name_texts) {
    std::string shown = name_step.TextAt(2, row, 77);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, text) << row;
    if (!text.empty()) {
      EXPECT_EQ(name_step.ColourAt(2, row), colour::kWhite) << row;
    }
  }

  // An empty path: the red message on row 12 and the question again.
  const std::pair<int, std::string> path_texts[] = {
      {2, "Enter the full path to the directory you wish to save your display"},
      {3, "file to  ( NO trailing balackslash ).       i.e.  C:\\Wildcat\\Disp"},
      {4, ""},
      {5, "-NOTE- your display file must be created to the directory where your"},
      {6, "BBS will recognize it."},
      {12, " Must have a directory assigned in order for Tolvane to Create a Display file"},
  };
  for (const auto& [row, text] : path_texts) EXPECT_EQ(Inside(row), text) << row;
  EXPECT_EQ(console.ColourAt(3, 12), colour::kRed);
  EXPECT_EQ(console.ColourAt(2, 2), colour::kWhite);
  EXPECT_EQ(console.RowText(17), "Enter Path :");
  EXPECT_EQ(console.Column(), 14);
  EXPECT_EQ(console.RowText(18), "");
}

TEST_F(ConfigureDialogueTest, DosDirectoriesAreRefusedAndAMissingOneIsTakenWithANote) {
  RecordFrames();
  const std::string up_to_path = "2\rhello1\r";
  const std::string refused[] = {"C:\\WILDCAT\\DISP\r", "c:disp\r", "\\\\server\\disp\r"};
  std::string keys = up_to_path;
  for (const std::string& answer : refused) keys += answer;
  EXPECT_EQ(RunDialogue(keys + "disp\r"), kInputEnded);

  // Before each next answer: the reason in red on row 12, the question
  // again on row 17, the step's text with the example line as it was.
  size_t taken = up_to_path.size();
  const std::string why[] = {
      "A drive letter (C:) cannot be used on this system: type a Linux path",
      "A drive letter (C:) cannot be used on this system: type a Linux path",
      "A \\\\server\\share path cannot be used on this system: give its mount point"};
  for (size_t i = 0; i < 3; ++i) {
    taken += refused[i].size();
    const ScreenModel& again = FrameBeforeKey(taken);
    EXPECT_EQ(InsideOf(again, 12), why[i]) << i;
    EXPECT_EQ(again.ColourAt(2, 12), colour::kRed) << i;
    EXPECT_EQ(again.TrimmedText(17), "Enter Path :") << i;
    EXPECT_EQ(InsideOf(again, 3),
              "file to  ( NO trailing balackslash ).       i.e.  C:\\Wildcat\\Disp");
  }

  // disp does not exist: taken, and the note stands on row 13 in yellow
  // while the next question waits.
  EXPECT_EQ(settings.display_dir.value(), "disp");
  EXPECT_EQ(Inside(13),
            "Note: that directory does not exist yet; create it before tolvane /U runs");
  EXPECT_EQ(console.ColourAt(2, 13), colour::kYellow);
  EXPECT_EQ(From(1, 17), "Autoreset Tolvane after how many days (0 = no autoreset) :");
  EXPECT_EQ(Inside(12), "");

  // A directory that exists gets no note.
  files.MakeDirectory("disp");
  console.Clear();
  EXPECT_EQ(RunDialogue(up_to_path + "DISP\r"), kInputEnded);
  EXPECT_EQ(Inside(13), "");
  EXPECT_EQ(settings.display_dir.value(), "DISP");
}

TEST_F(ConfigureDialogueTest, AFileNameTooLongToPublishIsAskedAgain) {
  RecordFrames();
  files.longest_name = 14;  // "hello1.BBS.$$$" just fits
  const std::string too_long = "2\rhello12\r";
  EXPECT_EQ(RunDialogue(too_long + "hello1\r"), kInputEnded);
  const ScreenModel& again = FrameBeforeKey(too_long.size());
  EXPECT_EQ(InsideOf(again, 12),
            "That name is too long to publish on this system: give a shorter one");
  EXPECT_EQ(again.ColourAt(2, 12), colour::kRed);
  EXPECT_EQ(again.TrimmedText(17), "Enter the name of display file to create :");
  EXPECT_EQ(settings.display_file_name.value(), "hello1.BBS");
  EXPECT_EQ(Inside(12), "");  // gone once a name is taken
}

TEST_F(ConfigureDialogueTest, ResetDaysTakeZeroTo32767AndRefuseTheRest) {
  RecordFrames();
  const std::string up_to_days = "2\rhello1\r/srv/bbs/disp\\\r";
  const std::string word = "lots\r";
  // A word is refused; an empty line does not answer; -5 and 99999 (which
  // would wrap to -31073 in the field) are refused like words.
  EXPECT_EQ(RunDialogue(up_to_days + word + "\r-5\r99999\r32767\rx\rn\r"), kReturned);

  const ScreenModel& asked_again = FrameBeforeKey(up_to_days.size() + word.size());
  auto inside = [&](int row) {
    std::string text = asked_again.TextAt(2, row, 77);
    return text.erase(text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(inside(2), "Tolvane will automatically reset after X amount of days.  You specify");
  EXPECT_EQ(inside(3), "the amount of days X should be.");
  EXPECT_EQ(inside(12), "Not a Valid number... please choose another");
  EXPECT_EQ(asked_again.TrimmedText(17),
            "Autoreset Tolvane after how many days (0 = no autoreset) : lots");
  EXPECT_NE(console.transcript().find("Tolvane will autoreset after 32767 days.\n"),
            std::string::npos);
  EXPECT_EQ(console.transcript().find("autoreset after -"), std::string::npos);

  const SettingsRecord stored = Stored();
  EXPECT_EQ(stored.reset_days, 32767);
  EXPECT_EQ(stored.display_dir.value(), "/srv/bbs/disp\\");  // stored as typed
}

TEST_F(ConfigureDialogueTest, NothingIsStoredBeforeTheFirstName) {
  EXPECT_EQ(RunDialogue(kUpToTheNames), kInputEnded);
  EXPECT_EQ(StoredBytes(), Configured().Encode());
  EXPECT_EQ(From(1, 17), "Enter the name to exclude from Top10 list 1 of 5:");
  EXPECT_EQ(console.Column(), 51);
  const std::pair<int, std::string> texts[] = {
      {2, "Tolvane will let you exclude up to 5 names.  The reason for this, is in case"},
      {3, "you want your name, ( sysop, co-sysop ) omitted from the TOP10 poster"},
      {4, "you can add them here.  You have 5 names to omit from the TOP10 poster list"},
      {12, ""},
  };
  for (const auto& [row, text] : texts) EXPECT_EQ(Inside(row), text) << row;
  EXPECT_NE(console.transcript().find("Tolvane will autoreset after 7 days.\n"), std::string::npos);
}

TEST_F(ConfigureDialogueTest, OneNameAndNStoresTheWholeRecordFromAnUnloadedRun) {
  RecordFrames();
  EXPECT_EQ(RunDialogue(kUpToTheNames + "sysop jones\rN\r"), kReturned);

  // Everything this dialogue set, and the rest as the zero-filled memory
  // held it: no last-run date, CreatedFlag 0, the other names empty.
  SettingsRecord expected;
  expected.reset_days = 7;
  expected.day_counter = 1;
  expected.display_ext.set(".BBS");
  expected.display_file_name.set("hello1.BBS");
  expected.display_dir.set("/srv/bbs/disp");
  expected.excluded_names[0].set("SYSOP JONES");
  EXPECT_EQ(StoredBytes(), expected.Encode());

  // While "Enter another ?" waits, the stored names stand on rows 18 to 22.
  const ScreenModel& asking = FrameBeforeKey(kUpToTheNames.size() + 12);
  EXPECT_EQ(asking.TrimmedText(18), "SYSOP JONES");
  EXPECT_EQ(asking.ColourAt(1, 18), colour::kGreen);
  for (int row = 19; row <= 22; ++row) EXPECT_EQ(asking.TrimmedText(row), "") << row;
  EXPECT_EQ(asking.TrimmedText(23), "Enter another ?");
  EXPECT_EQ(asking.ColourAt(1, 23), colour::kWhite);

  // The closing list's line end on the last row scrolls the screen by one.
  EXPECT_EQ(console.RowText(22), "Enter another ?N");
  EXPECT_EQ(console.RowText(24), "SYSOP JONES will be excluded");
  EXPECT_EQ(console.ColourAt(1, 24), colour::kLightBlue);
  EXPECT_EQ(console.ColourAt(12, 24), colour::kGreen);
}

TEST_F(ConfigureDialogueTest, EachNameIsStoredAtOnce) {
  EXPECT_EQ(RunDialogue(kUpToTheNames + "local\r\r"), kInputEnded);
  const SettingsRecord stored = Stored();
  EXPECT_EQ(stored.excluded_names[0].value(), "LOCAL");
  EXPECT_EQ(stored.display_file_name.value(), "hello1.BBS");
  EXPECT_EQ(stored.day_counter, 1);
  // Enter alone at "Enter another ?" asks for the next name.
  EXPECT_EQ(From(1, 17), "Enter the name to exclude from Top10 list 2 of 5:");
}

TEST_F(ConfigureDialogueTest, AfterTheFifthNameNoQuestionIsAsked) {
  const std::string keys =
      kUpToTheNames + "one\ry\rtwo\r\rthree\rYes\r" + "abcdefghijklmnopqrstuvwxy\rx\r five \r";
  EXPECT_EQ(RunDialogue(keys), kReturned);
  EXPECT_EQ(console.keys.Remaining(), 0u);
  const SettingsRecord stored = Stored();
  const std::string names[] = {"ONE", "TWO", "THREE", "ABCDEFGHIJKLMNOPQRST", " FIVE "};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(stored.excluded_names[i].value(), names[i]) << i;

  size_t questions = 0;
  for (size_t at = 0; (at = console.transcript().find("Enter another ?", at)) != std::string::npos;
       ++at) {
    ++questions;
  }
  EXPECT_EQ(questions, 4u);
}

TEST_F(ConfigureDialogueTest, NamesNotReachedKeepWhatMemoryHeld) {
  // An earlier command of the run loaded the record; a name is changed in
  // memory since, in lower case.
  settings_file->Load();
  settings.excluded_names[3].set("guest");
  EXPECT_EQ(RunDialogue("1\rtop.ans\rDISP\r0\rbob\rn\r"), kReturned);

  SettingsRecord expected = Configured();
  expected.reset_days = 0;
  expected.day_counter = 1;
  expected.display_file_name.set("top.ans");
  expected.display_dir.set("DISP");
  expected.excluded_names[0].set("BOB");
  expected.excluded_names[3].set("GUEST");
  // LastRunDate "3/7/1996" and CreatedFlag 1 as the memory held them.
  const std::string stored = StoredBytes().value_or("");
  SettingsRecord decoded = SettingsRecord::Decode(stored);
  EXPECT_EQ(decoded.last_run_date.value(), "3/7/1996");
  EXPECT_EQ(decoded.created_flag, 1);
  EXPECT_EQ(stored, expected.Encode());
  EXPECT_NE(console.transcript().find("\nBOB will be excluded\nLOCAL will be excluded\n"
                                      "GUEST will be excluded\n"),
            std::string::npos);
}

TEST_F(ConfigureDialogueTest, AFailedStoreStopsWithTheRuntimeError) {
  // A store of several fields writes the file anew under a scratch name.
  files.FailNext(FakeFileSystem::Op::kWrite, "sysop.dat.$$$", dos::kDiskWrite);
  EXPECT_EQ(RunDialogue(kUpToTheNames + "sysop\rn\r"), dos::kDiskWrite);
  EXPECT_EQ(StoredBytes(), Configured().Encode());
}

}  // namespace
}  // namespace tolvane
