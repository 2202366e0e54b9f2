/*
 * Plays typed answers through RunConfiguration on the in-memory board and checks its menu and its
 * handling of the settings file. RunProgram hands the keys to the fixture's Run(), which tells a
 * normal return from a stop or from keys that ran out. A test that wants an existing file must
 * create it before the run, because the program looks for it before showing the menu and makes a
 * fresh one if it cannot open it.
 */
#include "config/configuration_program.h"

#include <gtest/gtest.h>

#include <string>

#include "config_fixture.h"

namespace tolvane {
namespace {

class ConfigurationProgramTest : public ConfigTest {
 protected:
  int RunProgram(const std::string& keys) {
    return Run(keys, [&] { RunConfiguration(files, console, settings); });
  }
};

const std::string kRule(79, '\xCD');

TEST_F(ConfigurationProgramTest, MainMenuRowsAndColours) {
  CreateSettingsFile(Configured());
  EXPECT_EQ(RunProgram("q\r"), kReturned);

  struct Row {
    int row;
    int colour;
    std::string text;
  };
  const Row rows[] = {
      {1, colour::kGreen, kRule},
      {2, colour::kWhite, "                           -=* CONFIGURATION *=-"},
      {3, colour::kWhite, ""},
      {4, colour::kWhite, " An .ASC file will automatically be created when Tolvane is updated"},
      {5, colour::kGreen, ""},
      {6, colour::kGreen, "(Q)uit to Operating system"},
      {7, colour::kGreen, "(C)onfigure Tolvane"},
      {8, colour::kGreen, "(E)dit current configuration settings"},
      {9, colour::kGreen, "(H)elp with configuration"},
      {10, colour::kGreen, ""},
      {11, colour::kGreen, "Command : q"},
      {12, colour::kGreen, ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(console.RowText(r.row), r.text) << "row " << r.row;
    // Columns count from 1, so the text's length is the column of its last character: "Command :
    // q" has 11 characters and is checked at column 11. An empty row would give column 0 and is
    // skipped.
    if (!r.text.empty()) {
      EXPECT_EQ(console.ColourAt(static_cast<int>(r.text.size()), r.row), r.colour) << r.row;
    }
  }
  EXPECT_EQ(console.ColourAt(28, 2), colour::kWhite);
  EXPECT_EQ(console.ColourAt(2, 4), colour::kWhite);
  EXPECT_EQ(console.ColourAt(1, 11), colour::kGreen);
  // The answer is echoed right after "Command : " with its blank.
  EXPECT_EQ(console.TextAt(1, 11, 11), "Command : q");
}

TEST_F(ConfigurationProgramTest, FirstRunCreatesTheFreshFileBeforeTheMenu) {
  // With no key queued the run breaks off at the first question, so whatever is in the file by
  // then was written before the menu was answered.
  EXPECT_EQ(RunProgram(""), kInputEnded);  // stops waiting at the menu
  EXPECT_EQ(StoredBytes(), std::string(1133, '\0') + '\x01');
  EXPECT_EQ(files.Spelling("sysop.dat"), "Sysop.Dat");
  EXPECT_NE(console.transcript().find("Creating SYSOP.DAT\n"), std::string::npos);
  // Position 0 means that the message is the first thing printed, ahead of the menu.
  EXPECT_EQ(console.transcript().find("Creating SYSOP.DAT\n"), 0u);
  // The in-memory record is not loaded from the new file.
  EXPECT_EQ(settings.created_flag, 0);
}

TEST_F(ConfigurationProgramTest, AnExistingFileIsKeptAsItIs) {
  // The extra record's length of x bytes would be lost if the program cut the file to one record
  // or wrote it anew.
  const std::string bytes = Configured().Encode() + std::string(SettingsRecord::kSize, 'x');
  files.Create("SYSOP.DAT", bytes);
  EXPECT_EQ(RunProgram("Q\r"), kReturned);
  EXPECT_EQ(StoredBytes(), bytes);
  EXPECT_EQ(console.transcript().find("Creating"), std::string::npos);
  // The file holds 30 days, so a 0 in memory shows that opening it did not fill the record.
  EXPECT_EQ(settings.reset_days, 0);  // nothing was loaded
}

TEST_F(ConfigurationProgramTest, AFileThatCannotBeOpenedIsCreatedAnew) {
  files.Create("SYSOP.DAT", Configured().Encode());
  // Only opening is made to fail, so the creation that follows succeeds and the fresh record
  // replaces the configured one.
  files.FailNext(FakeFileSystem::Op::kOpen, "sysop.dat", dos::kAccessDenied);
  EXPECT_EQ(RunProgram("Q\r"), kReturned);
  EXPECT_EQ(StoredBytes(), std::string(1133, '\0') + '\x01');
}

TEST_F(ConfigurationProgramTest, AFailedCreationStopsWithTheRuntimeError) {
  // The file is written under a scratch name and renamed into place.
  files.FailNext(FakeFileSystem::Op::kCreate, "sysop.dat.$$$", dos::kAccessDenied);
  EXPECT_EQ(RunProgram("Q\r"), dos::kAccessDenied);
  EXPECT_NE(last_report.find("Runtime error 5 at "), std::string::npos);
}

TEST_F(ConfigurationProgramTest, OtherAnswersRedrawTheMenuAndCommandsComeBackToIt) {
  CreateSettingsFile(Configured());
  // An empty line, an unknown word, the edit screen left with Enter, the
  // help with its three pauses, then quit.
  EXPECT_EQ(RunProgram("\rxyz\re\r\rHelp\r\r\r\rQ\r"), kReturned);
  EXPECT_EQ(console.RowText(2), "                           -=* CONFIGURATION *=-");
  EXPECT_EQ(console.RowText(11), "Command : Q");
  // A command that took one key too many would eat into the answers after it, and one that took
  // too few would leave keys over or feed them to the menu.
  EXPECT_EQ(console.keys.Remaining(), 0u);
  EXPECT_EQ(StoredBytes(), Configured().Encode());
}

}  // namespace
}  // namespace tolvane
