// One suite for the real and the fake file service: both must give the
// same DOS behaviour, so tests that run on the fake mean something.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix_file_system.h"
#include "platform/program_stop.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "support/fake_file_system.h"

namespace tolvane {
namespace {

std::string ReadWhole(FileSystem& fs, const std::string& name) {
  auto file = fs.Open(name, OpenMode::kRead);
  std::string bytes(file->Size(), '\0');
  file->ReadExactly(0, bytes.data(), bytes.size());
  return bytes;
}

void WriteWhole(FileSystem& fs, const std::string& name, const std::string& bytes) {
  auto file = fs.Open(name, OpenMode::kCreate);
  file->WriteAt(0, bytes);
}

class FakeBoard {
 public:
  FileSystem& fs() { return fs_; }
  void MakeDirectory(const std::string& path) { fs_.MakeDirectory(path); }

 private:
  FakeFileSystem fs_;
};

class RealBoard {
 public:
  RealBoard() {
    char pattern[] = "/tmp/tolvane-fs-XXXXXX";
    root_ = mkdtemp(pattern);
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~RealBoard() {
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(root_);
  }
  FileSystem& fs() { return fs_; }
  void MakeDirectory(const std::string& path) { std::filesystem::create_directories(root_ / path); }

 private:
  std::filesystem::path root_;
  std::filesystem::path old_cwd_;
  PosixFileSystem fs_;
};

template <typename Board>
class FileSystemContractTest : public ::testing::Test {
 protected:
  Board board_;
  FileSystem& fs() { return board_.fs(); }
};

using Boards = ::testing::Types<FakeBoard, RealBoard>;
TYPED_TEST_SUITE(FileSystemContractTest, Boards);

TYPED_TEST(FileSystemContractTest, EverySpellingReachesOneFile) {
  WriteWhole(this->fs(), "TOLVANE.DAT", "abc");
  EXPECT_EQ(ReadWhole(this->fs(), "Tolvane.Dat"), "abc");
  EXPECT_EQ(ReadWhole(this->fs(), "tolvane.dat"), "abc");
  WriteWhole(this->fs(), "tolvane.dat", "xyz");  // replaces, does not add a second file
  EXPECT_EQ(ReadWhole(this->fs(), "TOLVANE.DAT"), "xyz");
  EXPECT_TRUE(this->fs().Exists("ToLvAnE.dAt"));
  EXPECT_EQ(this->fs().TryRemove("Tolvane.DAT"), 0);
  EXPECT_FALSE(this->fs().Exists("TOLVANE.DAT"));
}

TYPED_TEST(FileSystemContractTest, RenameReplacesAnExistingNameOfAnySpelling) {
  WriteWhole(this->fs(), "MOTLEY.LOG", "old");
  WriteWhole(this->fs(), "copi.txt", "new");
  EXPECT_EQ(this->fs().TryRename("COPI.TXT", "Motley.Log"), 0);
  EXPECT_EQ(ReadWhole(this->fs(), "motley.log"), "new");
  EXPECT_FALSE(this->fs().Exists("copi.txt"));
}

TYPED_TEST(FileSystemContractTest, MissingFilesAndDirectoriesGiveDosErrors) {
  int error = 0;
  EXPECT_EQ(this->fs().TryOpen("nothere.txt", OpenMode::kRead, &error), nullptr);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(this->fs().TryOpen("nodir/x.txt", OpenMode::kCreate, &error), nullptr);
  EXPECT_EQ(error, 3);
  EXPECT_EQ(this->fs().TryOpen("C:\\x.txt", OpenMode::kCreate, &error), nullptr);
  EXPECT_EQ(error, 15);
  EXPECT_EQ(this->fs().TryRemove("nothere.txt"), 2);
  EXPECT_EQ(this->fs().TryChangeDirectory("nodir"), 3);
  EXPECT_EQ(this->fs().TryRename("nothere.txt", "b.txt"), 2);
}

TYPED_TEST(FileSystemContractTest, DirectoryPartsIgnoreCaseAndBackslashes) {
  this->board_.MakeDirectory("Wildcat/Disp");
  WriteWhole(this->fs(), "WILDCAT\\DISP\\hello1.bbs", "x");
  EXPECT_EQ(ReadWhole(this->fs(), "wildcat/disp/HELLO1.BBS"), "x");
  std::string start = this->fs().CurrentDirectory();
  this->fs().ChangeDirectory("wildCAT\\disp");
  EXPECT_EQ(ReadWhole(this->fs(), "Hello1.Bbs"), "x");
  this->fs().ChangeDirectory(start);
  EXPECT_TRUE(this->fs().IsDirectory("WILDCAT"));
}

TYPED_TEST(FileSystemContractTest, ReadsPastTheEndStopWithError100) {
  WriteWhole(this->fs(), "r.dat", std::string(10, 'a'));
  RecordFile records(this->fs().Open("r.dat", OpenMode::kReadWrite), 4);
  EXPECT_EQ(records.Count(), 2);
  records.Seek(1);
  EXPECT_EQ(records.Read(), "aaaa");
  try {
    records.Read();
    FAIL() << "read past the end did not stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_code(), 100);
    EXPECT_EQ(stop.report(), "Runtime error 100 at reading r.dat.");
  }
}

TYPED_TEST(FileSystemContractTest, RecordsRoundTripAtTheirPositions) {
  RecordFile records(this->fs().Open("r.dat", OpenMode::kCreate), 3);
  records.Seek(1);
  records.Write("bbb");
  records.Seek(0);
  records.Write("aaa");
  records.Seek(0);
  EXPECT_EQ(records.Read(), "aaa");
  EXPECT_EQ(records.Read(), "bbb");
  EXPECT_TRUE(records.AtEnd());
  EXPECT_EQ(ReadWhole(this->fs(), "R.DAT"), "aaabbb");
}

TYPED_TEST(FileSystemContractTest, AppendingGoesToTheEndAndNeedsTheFile) {
  int error = 0;
  EXPECT_EQ(this->fs().TryOpen("log.txt", OpenMode::kAppend, &error), nullptr);
  EXPECT_EQ(error, 2);
  WriteWhole(this->fs(), "LOG.TXT", "ab");
  auto appender = this->fs().Open("log.txt", OpenMode::kAppend);
  auto other = this->fs().Open("Log.Txt", OpenMode::kReadWrite);
  other->WriteAt(2, "cd");     // another writer got there first
  appender->WriteAt(0, "ef");  // still lands behind it
  EXPECT_EQ(ReadWhole(this->fs(), "log.txt"), "abcdef");
}

TYPED_TEST(FileSystemContractTest, ReplaceFileLeavesNoScratchBehind) {
  WriteWhole(this->fs(), "trans.fer", "old");
  this->fs().ReplaceFile("TRANS.FER", [](File& file) { file.WriteAt(0, "new"); });
  EXPECT_EQ(ReadWhole(this->fs(), "trans.fer"), "new");
  EXPECT_FALSE(this->fs().Exists("TRANS.FER.$$$"));
}

TYPED_TEST(FileSystemContractTest, AnOpenFileKeepsItsBytesWhenReplaced) {
  WriteWhole(this->fs(), "log.txt", "old");
  auto held = this->fs().Open("log.txt", OpenMode::kRead);
  WriteWhole(this->fs(), "new.txt", "fresh");
  this->fs().Rename("new.txt", "LOG.TXT");
  std::string bytes(3, '\0');
  held->ReadExactly(0, bytes.data(), 3);
  EXPECT_EQ(bytes, "old");
}

}  // namespace
}  // namespace tolvane
