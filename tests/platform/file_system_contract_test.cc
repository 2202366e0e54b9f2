// One suite for the real and the fake file service: both must give the
// same DOS behaviour, so tests that run on the fake mean something.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/posix_file_system.h"
#include "platform/program_stop.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "support/fake_file_system.h"
#include "support/other_user.h"

namespace tolvane {
namespace {

// Uses the stopping Open, so a name that cannot be opened fails the test by an exception instead
// of reading as empty.
std::string ReadWhole(FileSystem& fs, const std::string& name) {
  auto file = fs.Open(name, OpenMode::kRead);
  std::string bytes(file->Size(), '\0');
  file->ReadExactly(0, bytes.data(), bytes.size());
  return bytes;
}

// kCreate empties a file found under another spelling and refuses a link, so tests write the
// target before they link to it. The file is closed on return, before the next step looks at it.
void WriteWhole(FileSystem& fs, const std::string& name, const std::string& bytes) {
  auto file = fs.Open(name, OpenMode::kCreate);
  file->WriteAt(0, bytes);
}

// The fake runs as the real test does, so the two meet the same rules.
class FakeBoard {
 public:
  // The ownership tests ask geteuid whether they run as root, so the fake must hold the same user
  // and group for its rules to match that answer.
  FakeBoard() {
    fs_.run_user = static_cast<uint32_t>(geteuid());
    fs_.run_group = static_cast<uint32_t>(getegid());
  }
  FileSystem& fs() { return fs_; }
  void MakeDirectory(const std::string& path) { fs_.MakeDirectory(path); }
  void MakeLink(const std::string& name, const std::string& target) { fs_.MakeLink(name, target); }
  void MakeFifo(const std::string& name) { fs_.MakeSpecial(name, FileKind::kFifo); }
  // Another process's doings, behind the file service's back.
  void MakeFileElsewhere(const std::string& name) { fs_.Create(name, "theirs"); }
  void RemoveElsewhere(const std::string& name) { fs_.TryRemove(name); }
  // Of what stands under NAME, a link itself; "" for the board directory.
  void SetOwner(const std::string& name, uint32_t owner, uint32_t group) {
    fs_.SetOwner(name.empty() ? "." : name, owner, group);
  }
  void SetMode(const std::string& name, uint32_t mode) { fs_.SetMode(name, mode); }
  // The next lookup of what stands under a name fails as a directory on
  // the way that the run may not search makes it fail.
  void RefuseNextLookup() { fs_.FailNext(FakeFileSystem::Op::kFacts, "", 5); }
  // The fake's refusal is used up by the lookup it fails, so nothing is left to undo; the real
  // board does need this call.
  void AllowLookups() {}

 private:
  FakeFileSystem fs_;
};

// Moves the whole process into a fresh temporary directory, so that the relative names in the
// tests land there. The working directory is shared by the process, so two of these boards cannot
// be in use at once.
class RealBoard {
 public:
  RealBoard() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tolvane-fs-XXXXXX";
    root_ = mkdtemp(pattern);
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  // Goes back before removing, so the process is not left in a directory that is gone.
  // AllowLookups must have run by now: remove_all throws when it is refused, and a throw out of a
  // destructor ends the process.
  ~RealBoard() {
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(root_);
  }
  FileSystem& fs() { return fs_; }
  void MakeDirectory(const std::string& path) { std::filesystem::create_directories(root_ / path); }
  void MakeLink(const std::string& name, const std::string& target) {
    // The target is stored as given, so a bare name is looked up beside the link, inside the
    // board.
    std::filesystem::create_symlink(target, root_ / name);
  }
  // A failed ASSERT in a helper returns from the helper alone; the test records the failure and
  // runs on.
  void MakeFifo(const std::string& name) { ASSERT_EQ(mkfifo((root_ / name).c_str(), 0644), 0); }
  void MakeFileElsewhere(const std::string& name) {
    std::ofstream(root_ / name, std::ios::binary) << "theirs";
  }
  void RemoveElsewhere(const std::string& name) { std::filesystem::remove(root_ / name); }
  void SetOwner(const std::string& name, uint32_t owner, uint32_t group) {
    // lchown changes a link itself, not what it points to. An empty name joined to the root still
    // means the board directory.
    ASSERT_EQ(lchown((root_ / name).c_str(), owner, group), 0);
  }
  void SetMode(const std::string& name, uint32_t mode) {
    ASSERT_EQ(chmod((root_ / name).c_str(), mode), 0);
  }
  // The board directory may not be searched until AllowLookups: a run as
  // root works as another user meanwhile, whom its mode (0700) shuts out.
  void RefuseNextLookup() {
    // Root is not held back by permission bits, so a mode of 0 would refuse it nothing; changing
    // the effective user does.
    if (geteuid() == 0) {
      ASSERT_EQ(seteuid(kOtherUser), 0);
    } else {
      ASSERT_EQ(chmod(root_.c_str(), 0), 0);
    }
  }
  void AllowLookups() {
    // Asks for the real user, since the effective one is still kOtherUser here. Because the real
    // user stayed root, seteuid(0) is allowed again.
    if (getuid() == 0) {
      ASSERT_EQ(seteuid(0), 0);
    } else {
      ASSERT_EQ(chmod(root_.c_str(), 0700), 0);
    }
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path old_cwd_;
  PosixFileSystem fs_;
};

// Each test gets a new board, so no files carry over from one to the next. The base class depends
// on the type parameter, which is why the tests reach its members through this->.
template <typename Board>
class FileSystemContractTest : public ::testing::Test {
 protected:
  Board board_;
  FileSystem& fs() { return board_.fs(); }
};

using Boards = ::testing::Types<FakeBoard, RealBoard>;
// Runs each typed test once per board; a rule that holds for one service alone shows up as a
// failure of the other.
TYPED_TEST_SUITE(FileSystemContractTest, Boards);

TYPED_TEST(FileSystemContractTest, EverySpellingReachesOneFile) {
  WriteWhole(this->fs(), "TOLVANE.DAT", "abc");
  EXPECT_EQ(ReadWhole(this->fs(), "Tolvane.Dat"), "abc");
  EXPECT_EQ(ReadWhole(this->fs(), "tolvane.dat"), "abc");
  // On a disk that tells cases apart, a plain create would add a second file and leave "abc" under
  // the first name.
  WriteWhole(this->fs(), "tolvane.dat", "xyz");  // replaces, does not add a second file
  EXPECT_EQ(ReadWhole(this->fs(), "TOLVANE.DAT"), "xyz");
  EXPECT_TRUE(this->fs().Exists("ToLvAnE.dAt"));
  EXPECT_EQ(this->fs().TryRemove("Tolvane.DAT"), 0);
  EXPECT_FALSE(this->fs().Exists("TOLVANE.DAT"));
}

// The real service reads a directory once and keeps its listing: the
// run's own changes and those of another process since must show all
// the same.
TYPED_TEST(FileSystemContractTest, EverySpellingFindsWhatTheRunAndOthersChanged) {
  WriteWhole(this->fs(), "Sysop.Dat", "ours");
  EXPECT_TRUE(this->fs().Exists("SYSOP.DAT"));  // the listing is read here
  this->board_.MakeFileElsewhere("Door.Ctl");
  EXPECT_EQ(ReadWhole(this->fs(), "DOOR.CTL"), "theirs");
  WriteWhole(this->fs(), "trans.fer", "made");
  EXPECT_EQ(ReadWhole(this->fs(), "TRANS.FER"), "made");
  EXPECT_EQ(this->fs().TryRename("TRANS.FER", "Copi.Txt"), 0);
  EXPECT_FALSE(this->fs().Exists("Trans.Fer"));
  EXPECT_EQ(ReadWhole(this->fs(), "COPI.TXT"), "made");
  EXPECT_EQ(this->fs().TryRemove("copi.txt"), 0);
  EXPECT_FALSE(this->fs().Exists("COPI.TXT"));
  this->board_.RemoveElsewhere("Door.Ctl");
  EXPECT_FALSE(this->fs().Exists("door.ctl"));
  // Spellings answers with the name as it is stored, not as it was asked for.
  EXPECT_EQ(this->fs().Spellings("sysop.dat"), std::vector<std::string>{"Sysop.Dat"});
  // A second spelling beside it, which only a real directory can hold.
  if constexpr (std::is_same_v<TypeParam, RealBoard>) {
    // Made behind the service's back, because creating it through the service would find Sysop.Dat
    // and empty that. The listing comes in byte order, capital Y before small y.
    this->board_.MakeFileElsewhere("SYSOP.DAT");
    EXPECT_EQ(this->fs().Spellings("sysop.dat"),
              (std::vector<std::string>{"SYSOP.DAT", "Sysop.Dat"}));
  }
}

// The old file is stored as MOTLEY.LOG and the new name is Motley.Log: the rename has to remove
// the old spelling, or two files would answer to one name.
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
  // Opened for creating, so the missing directory is the cause of the error and not the missing
  // file: 3 for the path, where 2 is for the file and 15 for the drive.
  EXPECT_EQ(this->fs().TryOpen("nodir/x.txt", OpenMode::kCreate, &error), nullptr);
  EXPECT_EQ(error, 3);
  EXPECT_EQ(this->fs().TryOpen("C:\\x.txt", OpenMode::kCreate, &error), nullptr);
  EXPECT_EQ(error, 15);
  EXPECT_EQ(this->fs().TryRemove("nothere.txt"), 2);
  EXPECT_EQ(this->fs().TryChangeDirectory("nodir"), 3);
  EXPECT_EQ(this->fs().TryRename("nothere.txt", "b.txt"), 2);
}

// Only an ASCII letter before ':' is a drive letter; any other first
// character makes an ordinary name, which both services open alike.
TYPED_TEST(FileSystemContractTest, OnlyALetterBeforeAColonIsADrive) {
  // Asking about a name with a drive letter is answered with no, while opening it or changing to
  // it gives error 15.
  EXPECT_FALSE(this->fs().Exists("c:x.txt"));
  EXPECT_FALSE(this->fs().IsDirectory("C:\\"));
  int error = 0;
  EXPECT_EQ(this->fs().TryChangeDirectory("z:\\board"), 15);
  for (const char* name : {"1:x.txt", "_:x.txt", ":x.txt"}) {
    std::unique_ptr<File> file = this->fs().TryOpen(name, OpenMode::kCreate, &error);
    ASSERT_NE(file, nullptr) << name << ": error " << error;
    file->WriteAt(0, "bytes");
    // Closes the file before it is looked up and read back by name.
    file.reset();
    EXPECT_TRUE(this->fs().Exists(name)) << name;
    EXPECT_EQ(ReadWhole(this->fs(), name), "bytes") << name;
  }
}

// A name that is absolute or has a drive letter stands alone; "1:x.txt"
// is an ordinary name, found inside the directory as every service finds it.
TEST(JoinPathTest, OnlyAnAbsoluteNameOrADriveLetterStandsAlone) {
  // An empty directory adds no separator, which would make the name absolute. A separator of
  // either kind at the end is kept as it stands and not doubled.
  const struct {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {
      {"", "x.txt", "x.txt"},
      {"disp", "x.txt", "disp/x.txt"},
      {"disp/", "x.txt", "disp/x.txt"},
      {"disp\\", "x.txt", "disp\\x.txt"},
      {"disp", "/x.txt", "/x.txt"},
      {"disp", "\\x.txt", "\\x.txt"},
      {"disp", "C:x.txt", "C:x.txt"},
      {"disp", "z:\\x.txt", "z:\\x.txt"},
      {"disp", "1:x.txt", "disp/1:x.txt"},
      {"disp", "_:x.txt", "disp/_:x.txt"},
      {"disp", ":x.txt", "disp/:x.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinPath(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
  }
}

TYPED_TEST(FileSystemContractTest, DirectoryPartsIgnoreCaseAndBackslashes) {
  this->board_.MakeDirectory("Wildcat/Disp");
  WriteWhole(this->fs(), "WILDCAT\\DISP\\hello1.bbs", "x");
  EXPECT_EQ(ReadWhole(this->fs(), "wildcat/disp/HELLO1.BBS"), "x");
  // Kept to return to, because the last check names WILDCAT relative to the directory the test
  // began in.
  std::string start = this->fs().CurrentDirectory();
  this->fs().ChangeDirectory("wildCAT\\disp");
  EXPECT_EQ(ReadWhole(this->fs(), "Hello1.Bbs"), "x");
  this->fs().ChangeDirectory(start);
  EXPECT_TRUE(this->fs().IsDirectory("WILDCAT"));
}

TYPED_TEST(FileSystemContractTest, TheLongestNameIsTheCommonOneHere) {
  // /tmp and the fake take names of the common length, found under any
  // spelling of the directory; one that does not exist has the common one.
  this->board_.MakeDirectory("Disp");
  for (const char* directory : {"", "DISP", "nodir", "nodir/deeper"}) {
    EXPECT_EQ(this->fs().LongestName(directory), kCommonLongestName) << directory;
  }
  // Creates a name of exactly the reported length, so the limit is shown to be usable and not just
  // reported.
  WriteWhole(this->fs(), "disp/" + std::string(kCommonLongestName, 'a'), "x");
}

TYPED_TEST(FileSystemContractTest, ReadsPastTheEndStopWithError100) {
  WriteWhole(this->fs(), "r.dat", std::string(10, 'a'));
  RecordFile records(this->fs().Open("r.dat", OpenMode::kReadWrite), 4);
  // Ten bytes hold two whole records of 4; the 2 bytes left over are not counted.
  EXPECT_EQ(records.Count(), 2);
  records.Seek(1);
  EXPECT_EQ(records.Read(), "aaaa");
  try {
    // The record pointer now stands at byte 8, where 2 of the 4 bytes exist. A partial record
    // stops just as an empty read does, and the report names the file as it was opened.
    records.Read();
    FAIL() << "read past the end did not stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_code(), 100);
    EXPECT_EQ(stop.report(), "Runtime error 100 at reading r.dat.");
  }
}

TYPED_TEST(FileSystemContractTest, RecordsRoundTripAtTheirPositions) {
  RecordFile records(this->fs().Open("r.dat", OpenMode::kCreate), 3);
  // Record 1 goes into the empty file first, at byte 3, and record 0 then fills the gap before it.
  records.Seek(1);
  records.Write("bbb");
  records.Seek(0);
  records.Write("aaa");
  records.Seek(0);
  // Reading moves on by one record, so a single Seek serves both reads and leaves the file at its
  // end.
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
  // Opened while the file has 2 bytes. The end must be found at each write: a position kept from
  // here would put "ef" over the "cd" written in between.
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
  // The scratch file takes the full name with .$$$ added, and the rename over the old file uses it
  // up.
  EXPECT_FALSE(this->fs().Exists("TRANS.FER.$$$"));
}

// An open file belongs to the bytes and not to the name, so a reader goes on with the old contents
// after a rename puts a new file there. The fake has to keep those bytes alive for as long as they
// are held.
TYPED_TEST(FileSystemContractTest, AnOpenFileKeepsItsBytesWhenReplaced) {
  WriteWhole(this->fs(), "log.txt", "old");
  auto held = this->fs().Open("log.txt", OpenMode::kRead);
  WriteWhole(this->fs(), "new.txt", "fresh");
  this->fs().Rename("new.txt", "LOG.TXT");
  std::string bytes(3, '\0');
  held->ReadExactly(0, bytes.data(), 3);
  EXPECT_EQ(bytes, "old");
}

TYPED_TEST(FileSystemContractTest, ScratchFilesAreMadeNewAndNeverWrittenThroughALink) {
  WriteWhole(this->fs(), "target.txt", "precious");
  WriteWhole(this->fs(), "SORT.TXT", "stale");
  this->board_.MakeLink("scratch.$$$", "target.txt");
  this->board_.MakeLink("dangling.$$$", "nowhere.txt");
  for (const char* name : {"sort.txt", "scratch.$$$", "dangling.$$$"}) {
    // kCreateNew first removes what stands under the name and then creates exclusively, so a stale
    // file, a link and a dangling link all end as new regular files.
    auto file = this->fs().Open(name, OpenMode::kCreateNew);
    file->WriteAt(0, "new");
    file.reset();
    EXPECT_EQ(ReadWhole(this->fs(), name), "new") << name;
    // The false asks about the name itself; following the link would hide that one was still
    // there.
    EXPECT_FALSE(this->fs().Facts(name, false)->is_link) << name;
  }
  EXPECT_EQ(ReadWhole(this->fs(), "target.txt"), "precious");
  // A write through the dangling link would have created this file.
  EXPECT_FALSE(this->fs().Exists("nowhere.txt"));
  // What cannot be removed from under the name makes the exclusive create
  // fail, as a file planted in between does: 5, nothing written.
  this->board_.MakeDirectory("held.$$$");
  int error = 0;
  EXPECT_EQ(this->fs().TryOpen("held.$$$", OpenMode::kCreateNew, &error), nullptr);
  EXPECT_EQ(error, 5);
  EXPECT_TRUE(this->fs().IsDirectory("held.$$$"));

  // Emptying a file in place refuses a link rather than write through it.
  this->board_.MakeLink("settings.dat", "target.txt");
  // Unlike kCreateNew, kCreate does not clear the name first, so a link there is an error even
  // when it leads to a regular file.
  EXPECT_EQ(this->fs().TryOpen("settings.dat", OpenMode::kCreate, &error), nullptr);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(ReadWhole(this->fs(), "target.txt"), "precious");
}

TYPED_TEST(FileSystemContractTest, ReplacingALinkReplacesTheLinkAndNotItsTarget) {
  WriteWhole(this->fs(), "target.txt", "precious");
  this->board_.MakeLink("bulletin.ans", "target.txt");
  // The scratch name is a link to the same target too, so both steps are tried: writing the
  // scratch file and renaming it into place.
  this->board_.MakeLink("bulletin.ans.$$$", "target.txt");
  this->fs().ReplaceFile("bulletin.ans", [](File& file) { file.WriteAt(0, "top ten"); });
  EXPECT_EQ(ReadWhole(this->fs(), "target.txt"), "precious");
  EXPECT_EQ(ReadWhole(this->fs(), "bulletin.ans"), "top ten");
  EXPECT_FALSE(this->fs().Facts("bulletin.ans", false)->is_link);
  EXPECT_FALSE(this->fs().Exists("bulletin.ans.$$$"));
}

// An ordinary open of a FIFO for reading waits for a writer, so a service that got this wrong
// would hang here and not just fail. The link shows that what counts is the kind of thing a name
// leads to.
TYPED_TEST(FileSystemContractTest, OnlyRegularFilesAreOpenedAndAFifoIsNeverWaitedOn) {
  this->board_.MakeFifo("pipe.log");
  this->board_.MakeLink("link.log", "pipe.log");
  this->board_.MakeDirectory("folder.dat");
  for (const OpenMode mode :
       {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kAppend, OpenMode::kCreate}) {
    for (const char* name : {"PIPE.LOG", "link.log", "folder.dat"}) {
      int error = 0;
      EXPECT_EQ(this->fs().TryOpen(name, mode, &error), nullptr) << name;
      EXPECT_EQ(error, 5) << name;
    }
  }
  try {
    // The report gives the name that was asked for but the kind of what the link leads to.
    this->fs().Open("link.log", OpenMode::kRead);
    FAIL() << "a FIFO was opened";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.report(), "Runtime error 5 at opening link.log (a FIFO, not a file).");
  }
  EXPECT_EQ(this->fs().NotAFile("folder.dat"), " (a directory, not a file)");
  // The answer is a suffix for an error report, so it is empty where nothing stands in the way of
  // a plain message.
  EXPECT_EQ(this->fs().NotAFile("nothere.dat"), "");
  std::unique_ptr<FileLock> lock;
  EXPECT_EQ(this->fs().TryLock("pipe.log", &lock), 5);
}

TYPED_TEST(FileSystemContractTest, AnOutputIsWrittenWhereALinkLeadsAndNeverIntoAFolder) {
  WriteWhole(this->fs(), "page.html", "an older page");
  this->board_.MakeLink("out.html", "page.html");
  // WriteOutput follows the link and leaves it in place, the reverse of ReplaceFile, which puts a
  // new file where the link was.
  this->fs().WriteOutput("OUT.HTML", "new page");
  EXPECT_EQ(ReadWhole(this->fs(), "page.html"), "new page");
  EXPECT_TRUE(this->fs().Facts("out.html", false)->is_link);
  this->fs().WriteOutput("fresh.html", "fresh");
  EXPECT_EQ(ReadWhole(this->fs(), "fresh.html"), "fresh");
  this->board_.MakeDirectory("folder.html");
  try {
    this->fs().WriteOutput("folder.html", "lost");
    FAIL() << "a folder took an output";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.report(), "Runtime error 5 at opening folder.html (not a file).");
  }
  EXPECT_TRUE(this->fs().IsDirectory("folder.html"));
}

// Both locks are asked for by one process, so a lock that shuts out other processes alone would
// not pass. A refused lock gives 33 and leaves the pointer null; destroying the held one releases
// it.
TYPED_TEST(FileSystemContractTest, TheLockIsExclusiveUntilItGoes) {
  std::unique_ptr<FileLock> first;
  std::unique_ptr<FileLock> second;
  ASSERT_EQ(this->fs().TryLock("TOLVANE.LCK", &first), 0);
  EXPECT_EQ(this->fs().TryLock("tolvane.lck", &second), 33);
  EXPECT_EQ(second, nullptr);
  first.reset();
  EXPECT_EQ(this->fs().TryLock("tolvane.lck", &second), 0);
  EXPECT_NE(second, nullptr);
}

// The lock file is opened by name like any other, so a link there is refused before its target can
// be touched.
TYPED_TEST(FileSystemContractTest, TheLockRefusesALink) {
  WriteWhole(this->fs(), "target.txt", "precious");
  this->board_.MakeLink("TOLVANE.LCK", "target.txt");
  std::unique_ptr<FileLock> lock;
  EXPECT_EQ(this->fs().TryLock("tolvane.lck", &lock), 5);
  EXPECT_EQ(lock, nullptr);
  EXPECT_EQ(ReadWhole(this->fs(), "target.txt"), "precious");
}

TYPED_TEST(FileSystemContractTest, AnExclusiveRenameNeverReplaces) {
  WriteWhole(this->fs(), "copy.$$$", "new");
  WriteWhole(this->fs(), "COPY-1.DAT", "old");
  this->board_.MakeLink("copy-2.dat", "nowhere.txt");
  // The name taken differs in case alone, which an exclusive rename on a disk that tells cases
  // apart would not notice by itself.
  EXPECT_EQ(this->fs().TryRenameNew("copy.$$$", "copy-1.dat"), 80);
  // A dangling link counts as taken, though a check that follows links would find nothing there.
  // After both refusals the source is still in place for the third try.
  EXPECT_EQ(this->fs().TryRenameNew("copy.$$$", "copy-2.dat"), 80);
  EXPECT_EQ(this->fs().TryRenameNew("copy.$$$", "copy-3.dat"), 0);
  EXPECT_EQ(ReadWhole(this->fs(), "copy-1.dat"), "old");
  EXPECT_EQ(ReadWhole(this->fs(), "copy-3.dat"), "new");
  EXPECT_FALSE(this->fs().Exists("copy.$$$"));
}

TYPED_TEST(FileSystemContractTest, FactsTellOneFileUnderEverySpellingAndALinkFromItsTarget) {
  WriteWhole(this->fs(), "TOLVANE.DAT", "abc");
  WriteWhole(this->fs(), "other.dat", "abc");
  this->board_.MakeLink("link.dat", "TOLVANE.DAT");
  // The second argument chooses between following a link (true) and describing the link itself
  // (false).
  const FileFacts file = *this->fs().Facts("tolvane.dat", true);
  EXPECT_TRUE(this->fs().Facts("Tolvane.Dat", false)->SameFile(file));
  // Both files hold "abc", so sameness is not judged by contents or size.
  EXPECT_FALSE(this->fs().Facts("other.dat", false)->SameFile(file));
  EXPECT_TRUE(this->fs().Facts("link.dat", true)->SameFile(file));
  EXPECT_TRUE(this->fs().Facts("link.dat", false)->is_link);
  EXPECT_FALSE(this->fs().Facts("link.dat", false)->SameFile(file));
  EXPECT_FALSE(this->fs().Facts("nothere.dat", false).has_value());
  EXPECT_EQ(this->fs().TryMakeDirectory("History"), 0);
  EXPECT_TRUE(this->fs().Facts("HISTORY", false)->is_directory);
  std::string path;
  // A name that is no link resolves to itself, so callers need not ask first.
  EXPECT_EQ(this->fs().TryResolveLink("other.dat", &path), 0);
  EXPECT_EQ(path, "other.dat");
  EXPECT_EQ(this->fs().TryResolveLink("link.dat", &path), 0);
  // Compares the last part alone, as the resolved path may carry a directory in front; the facts
  // then show it is the same file.
  EXPECT_EQ(BaseName(path), "TOLVANE.DAT");
  EXPECT_TRUE(this->fs().Facts(path, false)->SameFile(file));
}

// Only a name that is not there answers "nothing there" (2, or 3 where a
// part of its path is missing or no directory); a lookup that fails
// otherwise gives its error, and Facts stops with it.
TYPED_TEST(FileSystemContractTest, ALookupThatFailsIsNotMissing) {
  WriteWhole(this->fs(), "TOLVANE.JNL", "abc");
  FileFacts facts;
  EXPECT_EQ(this->fs().TryFacts("nothere.jnl", false, &facts), 2);
  EXPECT_EQ(this->fs().TryFacts("nodir/x.jnl", true, &facts), 3);
  // Here a regular file stands where a directory is needed, which counts as a missing path and not
  // as a missing file.
  EXPECT_EQ(this->fs().TryFacts("tolvane.jnl/x.jnl", false, &facts), 3);
  EXPECT_FALSE(this->fs().Facts("nodir/x.jnl", false).has_value());
  this->board_.RefuseNextLookup();
  // The result is kept and lookups are allowed again before it is checked, so a failed check
  // cannot leave the board shut.
  const int refused = this->fs().TryFacts("TOLVANE.JNL", false, &facts);
  this->board_.AllowLookups();
  EXPECT_EQ(refused, 5);
  // Refused a second time, since the first refusal is over; this one goes to Facts, which must
  // stop and not answer with an empty value.
  this->board_.RefuseNextLookup();
  std::string report;
  try {
    (void)this->fs().Facts("Tolvane.Jnl", true);
  } catch (const ProgramStop& stop) {
    report = stop.report();
  }
  // Stands after the catch, so it runs whether or not Facts stopped.
  this->board_.AllowLookups();
  EXPECT_EQ(report, "Runtime error 5 at finding Tolvane.Jnl.");
  ASSERT_TRUE(this->fs().Facts("tolvane.jnl", false).has_value());
  EXPECT_EQ(this->fs().Stamp("tolvane.jnl")->size, 3u);
}

TYPED_TEST(FileSystemContractTest, AReplacedFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  WriteWhole(this->fs(), "MOTLEY.LOG", "old");
  this->board_.SetOwner("MOTLEY.LOG", kOtherUser, kOtherUser);
  // The file now differs from what a root run would create, in owner, group and mode, so a
  // replacement that did not copy them would show.
  this->board_.SetMode("MOTLEY.LOG", 0600);
  this->fs().ReplaceFile("motley.log", [](File& file) { file.WriteAt(0, "new"); });
  const FileFacts facts = *this->fs().Facts("MOTLEY.LOG", false);
  EXPECT_EQ(facts.owner, kOtherUser);
  EXPECT_EQ(facts.group, kOtherUser);
  EXPECT_EQ(facts.mode, 0600u);
  EXPECT_EQ(ReadWhole(this->fs(), "MOTLEY.LOG"), "new");
  // No notice is left when the owner, group and mode could all be kept.
  EXPECT_TRUE(this->fs().TakeNotices().empty());
}

TYPED_TEST(FileSystemContractTest, ARootRunFollowsOnlyLinksOfRootOrOfTheDirectorysOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  WriteWhole(this->fs(), "target.txt", "precious");
  this->board_.MakeLink("MOTLEY.LOG", "target.txt");
  // The link now belongs to neither root nor the owner of the board directory, which is root in
  // this run. The target is root's own file, so the refusal comes from the link alone.
  this->board_.SetOwner("MOTLEY.LOG", kOtherUser, kOtherUser);
  int error = 0;
  std::string path;
  EXPECT_EQ(this->fs().TryOpen("motley.log", OpenMode::kReadWrite, &error), nullptr);
  EXPECT_EQ(error, 5);
  // Resolving a link keeps the same rule as opening through it, so a caller cannot get round the
  // refusal by resolving first.
  EXPECT_EQ(this->fs().TryResolveLink("motley.log", &path), 5);
  // The directory's owner may point the board at a file elsewhere.
  this->board_.SetOwner("", kOtherUser, kOtherUser);
  EXPECT_NE(this->fs().TryOpen("motley.log", OpenMode::kReadWrite, &error), nullptr);
  EXPECT_EQ(this->fs().TryResolveLink("motley.log", &path), 0);
  // With the directory back in root's hands, the link has to be given to root as well; left with
  // the other user, it would be refused again.
  this->board_.SetOwner("", 0, 0);
  this->board_.SetOwner("MOTLEY.LOG", 0, 0);
  EXPECT_NE(this->fs().TryOpen("motley.log", OpenMode::kRead, &error), nullptr);
}

}  // namespace
}  // namespace tolvane
