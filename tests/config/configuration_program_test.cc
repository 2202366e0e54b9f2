#include "config/configuration_program.h"

#include <gtest/gtest.h>

#include <functional>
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

// The board lock, taken from a nightly update run that held it while the
// sysop was typing: before each store gets the lock, the run stores the
// fields it keeps, a new date and its day counter moved on, as /U does.
class NightlyRunBeforeEachStore : public StoreLock {
 public:
  explicit NightlyRunBeforeEachStore(FileSystem& files) : files_(files) {}
  void Hold(const std::function<void()>& store) override {
    ++nights;
    SettingsRecord record;
    SettingsFile night = SettingsFile::Open(files_, kSettingsNameJobs, record);
    night.Load();
    record.last_run_date.set("1/" + std::to_string(nights + 1) + "/2027");
    ++record.day_counter;
    night.Store();
    store();
  }
  int nights = 0;

 private:
  FileSystem& files_;
};

TEST_F(ConfigurationProgramTest, AStoreKeepsWhatANightlyRunStoredWhileTheSysopTyped) {
  const struct {
    const char* what;
    std::string keys;
    std::function<void(SettingsRecord&)> edit;  // what the sysop changed
    int16_t day_counter;
    const char* last_run_date;
  } kCases[] = {
      {"edit screen, reset days", "E\r47\r\rQ\r", [](SettingsRecord& r) { r.reset_days = 7; }, 5,
       "1/2/2027"},
      {"edit screen, directory then a name", "E\r3/srv/bbs/disp\r5bob\r\rQ\r",
       [](SettingsRecord& r) {
         r.display_dir.set("/srv/bbs/disp");
         r.excluded_names[0].set("BOB");
       },
       6, "1/3/2027"},
      // The dialogue starts a new period at its first store; a night
      // between its names keeps the count it made.
      {"configure dialogue", "C\r2\rhello1\r/srv/bbs/disp\r7\rbob\ry\rann\rn\rQ\r",
       [](SettingsRecord& r) {
         r = SettingsRecord();
         r.reset_days = 7;
         r.display_ext.set(".BBS");
         r.display_file_name.set("hello1.BBS");
         r.display_dir.set("/srv/bbs/disp");
         r.excluded_names[0].set("BOB");
         r.excluded_names[1].set("ANN");
       },
       2, "1/3/2027"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CreateSettingsFile(Configured());
    settings = SettingsRecord();
    NightlyRunBeforeEachStore lock(files);
    EXPECT_EQ(Run(c.keys, [&] { RunConfiguration(files, console, settings, &lock); }), kReturned);
    SettingsRecord expected = Configured();
    c.edit(expected);
    expected.day_counter = c.day_counter;
    expected.last_run_date.set(c.last_run_date);
    EXPECT_EQ(Stored().Encode(), expected.Encode());
  }
}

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

TEST_F(ConfigurationProgramTest, AFileThatIsThereButCannotBeOpenedStopsTheProgramUntouched) {
  const std::string bytes = Configured().Encode();
  for (const int error : {dos::kAccessDenied, dos::kTooManyOpenFiles, dos::kDiskWrite}) {
    SCOPED_TRACE(error);
    files.Create("SYSOP.DAT", bytes);
    files.FailNext(FakeFileSystem::Op::kOpen, "sysop.dat", error);
    EXPECT_EQ(RunProgram("Q\r"), error);
    EXPECT_EQ(last_report, "Runtime error " + std::to_string(error) + " at opening Sysop.Dat.");
    EXPECT_EQ(StoredBytes(), bytes);
    EXPECT_EQ(console.transcript().find("Creating"), std::string::npos);
    EXPECT_EQ(files.List(), std::vector<std::string>{"SYSOP.DAT"});
  }
}

TEST_F(ConfigurationProgramTest, NoFileIsMadeWhereTheDirectoryCannotBeRead) {
  // The lookup could not see another spelling standing there.
  files.SetMode(".", 0311);
  EXPECT_EQ(RunProgram("Q\r"), dos::kAccessDenied);
  EXPECT_EQ(last_report, "Runtime error 5 at opening Sysop.Dat (the directory . cannot be read).");
  EXPECT_TRUE(files.List().empty());
}

// The board lock, held by another configuration program that made and
// configured SYSOP.DAT while this one waited for it.
class AnotherConfigurationFirst : public StoreLock {
 public:
  AnotherConfigurationFirst(FakeFileSystem& files, std::string bytes)
      : files_(files), bytes_(std::move(bytes)) {}
  void Hold(const std::function<void()>& store) override {
    if (!files_.Read("SYSOP.DAT")) files_.Create("SYSOP.DAT", bytes_);
    store();
  }

 private:
  FakeFileSystem& files_;
  std::string bytes_;
};

TEST_F(ConfigurationProgramTest, AFileMadeWhileTheLockWasAwaitedIsKept) {
  const std::string bytes = Configured().Encode();
  AnotherConfigurationFirst lock(files, bytes);
  EXPECT_EQ(Run("Q\r", [&] { RunConfiguration(files, console, settings, &lock); }), kReturned);
  EXPECT_EQ(StoredBytes(), bytes);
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
