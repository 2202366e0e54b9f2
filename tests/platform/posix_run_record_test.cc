// The real file service with the run's record kept: what the run does
// itself shows at once, and what another process does shows where an
// open or a size decides.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/posix_file_system.h"
#include "platform/program_stop.h"
#include "store/board_files.h"
#include "store/settings_file.h"
#include "store/settings_record.h"
#include "support/program_stop_of.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

class PosixRunRecordTest : public ::testing::Test {
 protected:
  PosixRunRecordTest() {
    char pattern[] = "/tmp/tolvane-record-XXXXXX";
    root_ = mkdtemp(pattern);
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
    files_.KeepRunRecord();
  }
  ~PosixRunRecordTest() override {
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  void WriteElsewhere(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary | std::ios::app) << bytes;
  }
  void Write(const std::string& name, const std::string& bytes) {
    files_.Open(name, OpenMode::kCreate)->WriteAt(0, bytes);
  }

  fs::path root_;
  fs::path old_cwd_;
  PosixFileSystem files_;
};

TEST_F(PosixRunRecordTest, TheRunsOwnChangesShowAtOnce) {
  // Every name is looked at first, so that the record holds it.
  EXPECT_FALSE(files_.Exists("Sysop.Dat"));
  EXPECT_FALSE(files_.IsDirectory("History"));
  EXPECT_FALSE(files_.Exists("TRANS.FER"));
  Write("SYSOP.DAT", "ours");
  EXPECT_TRUE(files_.Exists("sysop.dat"));
  EXPECT_EQ(files_.Spellings("Sysop.Dat"), std::vector<std::string>{"SYSOP.DAT"});
  {
    std::unique_ptr<File> file = files_.Open("Sysop.Dat", OpenMode::kReadWrite);
    EXPECT_NE(files_.Facts("SYSOP.DAT", false)->mode, 0600u);
    file->ChangeMode(0600);
  }
  EXPECT_EQ(files_.Facts("sysop.dat", true)->mode, 0600u);
  EXPECT_EQ(files_.TryRename("SYSOP.DAT", "Trans.Fer"), 0);
  EXPECT_FALSE(files_.Exists("Sysop.Dat"));
  EXPECT_EQ(files_.Spellings("trans.fer"), std::vector<std::string>{"Trans.Fer"});
  EXPECT_EQ(files_.TryMakeDirectory("history"), 0);
  EXPECT_TRUE(files_.IsDirectory("HISTORY"));
  EXPECT_EQ(files_.TryRemove("TRANS.FER"), 0);
  EXPECT_FALSE(files_.Exists("trans.fer"));
  files_.ReplaceFile("Trans.Fer", "replaced");
  EXPECT_TRUE(files_.Exists("TRANS.FER"));
  EXPECT_FALSE(files_.Exists("Trans.Fer.$$$"));
}

// What the record learned early never stands in for what an open finds:
// another process's removal or FIFO shows there, and the report of the
// failure tells what stands now.
TEST_F(PosixRunRecordTest, AnOpenDecidesWhatAnotherProcessChanged) {
  Write("DOOR.CTL", "door");
  Write("TOLVANE.DAT", "totals");
  EXPECT_TRUE(files_.Exists("door.ctl"));
  EXPECT_EQ(files_.Facts("tolvane.dat", false)->kind, FileKind::kFile);
  fs::remove(root_ / "DOOR.CTL");
  fs::remove(root_ / "TOLVANE.DAT");
  ASSERT_EQ(mkfifo((root_ / "TOLVANE.DAT").c_str(), 0644), 0);
  EXPECT_EQ(files_.OpenIfThere("Door.Ctl", OpenMode::kRead), nullptr);
  EXPECT_FALSE(files_.Exists("DOOR.CTL"));
  std::string report;
  try {
    files_.Open("Tolvane.Dat", OpenMode::kRead);
  } catch (const ProgramStop& stop) {
    report = stop.report();
  }
  EXPECT_EQ(report, "Runtime error 5 at opening Tolvane.Dat (a FIFO, not a file).");
}

// A scratch name the run found free early, where another process plants a
// link before the file is made: the link goes as it would have gone had
// the run not looked before, and nothing is written where it leads.
TEST_F(PosixRunRecordTest, ALinkPlantedAfterTheRunLookedIsReplacedByTheNewFile) {
  WriteElsewhere("precious", "precious");
  EXPECT_FALSE(files_.Exists("MOTLEY.NEW"));
  fs::create_symlink(root_ / "precious", root_ / "MOTLEY.NEW");
  files_.Open("MOTLEY.NEW", OpenMode::kCreateNew)->WriteAt(0, "scratch");
  EXPECT_FALSE(fs::is_symlink(root_ / "MOTLEY.NEW"));
  EXPECT_EQ(fs::file_size(root_ / "MOTLEY.NEW"), 7u);
  EXPECT_EQ(fs::file_size(root_ / "precious"), 8u);
}

// SYSOP.DAT gets a second name after the run opened it, long before a
// store that writes it anew: the store must see that name.
TEST_F(PosixRunRecordTest, ASettingsFileHardLinkedSinceItWasOpenedIsNeverReplaced) {
  SettingsRecord settings;
  Write("SYSOP.DAT", settings.Encode());
  SettingsFile file = SettingsFile::Open(files_, kSettingsNameJobs, settings);
  file.Load();
  fs::create_hard_link(root_ / "SYSOP.DAT", root_ / "other.dat");
  settings.display_dir.set(std::string(255, 'd'));  // across a sector boundary
  const ProgramStop stop = StopOf([&] { file.Store(); });
  EXPECT_EQ(stop.exit_code(), 13);
  EXPECT_NE(stop.report().find("sysop.dat has 2 hard links"), std::string::npos) << stop.report();
  EXPECT_EQ(fs::hard_link_count(root_ / "other.dat"), 2u);
}

// The door appends to the log while a run goes on: sizes are asked of the
// file at the moment they are used.
TEST_F(PosixRunRecordTest, SizesAreAskedAnewAfterAnotherProcessAppended) {
  Write("MOTLEY.LOG", "abc");
  std::unique_ptr<File> log = files_.Open("motley.log", OpenMode::kRead);
  EXPECT_EQ(files_.Stamp("Motley.Log")->size, 3u);
  WriteElsewhere("MOTLEY.LOG", "defg");
  EXPECT_TRUE(files_.Facts("MOTLEY.LOG", true).has_value());
  EXPECT_EQ(files_.Stamp("Motley.Log")->size, 7u);
  EXPECT_EQ(log->Size(), 7u);
  EXPECT_EQ(log->Stamp().size, 7u);
  EXPECT_EQ(log->Stamp().inode, files_.Stamp("MOTLEY.LOG")->inode);
}

// A name with one letter at most has two spellings at most, found without
// the directory's listing; with the record kept or not, it is found alike.
TEST_F(PosixRunRecordTest, ANameOfOneLetterIsFoundInEitherCase) {
  PosixFileSystem each_time;
  fs::create_directory(root_ / "u");
  WriteElsewhere("7.x", "seven");
  WriteElsewhere("42", "digits");
  for (PosixFileSystem* service : {&files_, &each_time}) {
    EXPECT_TRUE(service->IsDirectory("U"));
    EXPECT_TRUE(service->IsDirectory(root_.string() + "/U"));
    EXPECT_TRUE(service->Exists("7.X"));
    EXPECT_TRUE(service->Exists("42"));
    EXPECT_FALSE(service->Exists("43"));
    EXPECT_FALSE(service->Exists("V"));
    EXPECT_EQ(service->Spellings("7.X"), std::vector<std::string>{"7.x"});
  }
}

}  // namespace
}  // namespace tolvane
