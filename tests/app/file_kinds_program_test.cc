// End-to-end runs of build/tolvane where a name of the board, or one the
// command line gives, holds something that is no regular file: a FIFO
// (which would hold the run and its lock for ever), a device (whose
// endless bytes would fill the disk), a socket or a directory; and where
// another user swaps a file for a link at the very moment it is opened.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/swap_on_open.h"
#include "support/other_user.h"
#include "support/page_text.h"
#include "support/program_runner.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Marked: a run that stops leaves it as it is (an unmarked one it marks).
const std::string kLog =
    "OLD\r\n\xAF\r\nANN 1/5/1997 8:15pm\r\nposting a message 1/5/1997\r\nBOB\r\nreply\r\n";

// A hang is a failure too: the run gets this long, then is killed.
const std::vector<std::string> kTimeLimit = {"timeout", "-s", "KILL", "30"};

class KindsBoard : public PublishingBoard {
 public:
  KindsBoard() : PublishingBoard(kLog) {}

  ProgramResult RunLimited(const std::vector<std::string>& args) const {
    return RunTolvane(path(), args, "", Stdout::kFile, kTimeLimit);
  }
};

enum class Kind { kFifo, kSocket, kDirectory, kBlockDevice };

void Make(const fs::path& path, Kind kind) {
  fs::remove(path);
  switch (kind) {
    case Kind::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
      break;
    case Kind::kSocket: {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.string().size(), sizeof address.sun_path);
      path.string().copy(address.sun_path, sizeof address.sun_path - 1);
      ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
      close(fd);
      break;
    }
    case Kind::kDirectory:
      fs::create_directory(path);
      break;
    case Kind::kBlockDevice:  // the first loop device's number; never opened here
      ASSERT_EQ(mknod(path.c_str(), S_IFBLK | 0600, makedev(7, 0)), 0) << path;
      break;
  }
}

TEST(FileKindsProgramTest, WhatIsNoFileStopsTheRunAtOnceWithNothingChanged) {
  struct Case {
    std::string name;
    Kind kind;
    std::vector<std::string> args;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"MOTLEY.LOG", Kind::kFifo, {"/U"}, "opening Motley.Log (a FIFO, not a file)"},
      {"MOTLEY.LOG", Kind::kSocket, {"/U"}, "opening Motley.Log (a socket, not a file)"},
      {"MOTLEY.LOG", Kind::kDirectory, {"/U"}, "opening Motley.Log (a directory, not a file)"},
      {"top10.ans", Kind::kFifo, {"/U"}, "opening top10.ans (a FIFO, not a file)"},
      {"DOOR.CTL", Kind::kFifo, {"/U"}, "opening DOOR.CTL (a FIFO, not a file)"},
      {"TOLVANE.JNL", Kind::kFifo, {"/U"}, "opening TOLVANE.JNL (a FIFO, not a file)"},
      {"SYSOP.DAT", Kind::kFifo, {"/U"}, "opening sysop.dat (a FIFO, not a file)"},
      {"SYSOP.DAT", Kind::kFifo, {"/C"}, "opening Sysop.Dat (a FIFO, not a file)"},
      {"TOLVANE.DAT", Kind::kFifo, {"/U"}, "opening Tolvane.Dat (a FIFO, not a file)"},
      {"TOLVANE.DAT", Kind::kFifo, {"/R"}, "opening TOLVANE.DAT (a FIFO, not a file)"},
      {"TOLVANE.LCK", Kind::kFifo, {"/U"}, "locking TOLVANE.LCK (a FIFO, not a file)"},
      {"shown.ans",
       Kind::kFifo,
       {"--preview", "shown.ans", "--html", "out.html"},
       "opening shown.ans (a FIFO, not a file)"},
  };
  for (const Case& c : cases) {
    KindsBoard board;
    Make(board.path() / c.name, c.kind);
    const std::map<std::string, std::string> before = FilesUnder(board.path());
    const ProgramResult result = board.RunLimited(c.args);
    EXPECT_EQ(result.exit_code, 5) << c.name << " " << c.args[0] << ": " << result.err;
    EXPECT_EQ(result.err, "Runtime error 5 at " + c.report + ".\n") << c.name;
    std::map<std::string, std::string> after = FilesUnder(board.path());
    // The day counter stores today's date before the totals are opened,
    // as it does when they are missing.
    if (c.name == "TOLVANE.DAT" && c.args[0] == "/U") after["SYSOP.DAT"] = before.at("SYSOP.DAT");
    EXPECT_TRUE(after == before) << c.name << " " << c.args[0] << ": the board changed";
    EXPECT_FALSE(board.Exists("out.html"));
    // The lock is free again: the next run gets past it.
    fs::remove_all(board.path() / c.name);
    if (c.args[0] == "/U") {
      const ProgramResult next = board.RunLimited({"/R"});
      EXPECT_NE(next.exit_code, 33) << c.name << ": " << next.err;
    }
  }
}

TEST(FileKindsProgramTest, ALogThatLeadsToADeviceIsRefusedBeforeAByteIsCopied) {
  KindsBoard board;
  fs::remove(board.path() / "MOTLEY.LOG");
  fs::create_symlink("/dev/urandom", board.path() / "MOTLEY.LOG");
  const ProgramResult result = board.RunLimited({"/U"});
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.err,
            "Runtime error 5 at opening Motley.Log (a character device, not a file).\n");
  EXPECT_FALSE(board.Exists("MOTLEY.NEW"));
  EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
}

TEST(FileKindsProgramTest, AnOutputThatIsNoFileIsWrittenWhereItStandsOrRefused) {
  const std::vector<std::string> preview = {"--preview", "shown.ans", "--html"};
  const auto run = [&](const KindsBoard& board, const std::string& out) {
    std::vector<std::string> args = preview;
    args.push_back(out);
    return board.RunLimited(args);
  };
  {
    // What a shell's redirection does: through the link, in place.
    KindsBoard board;
    board.Write("shown.ans", "a bulletin\r\n");
    board.Write("kept/page.html", "an older page");
    fs::create_symlink("kept/page.html", board.path() / "out.html");
    const ProgramResult result = run(board, "out.html");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(board.path() / "out.html"));
    EXPECT_NE(PageText(*board.Read("kept/page.html")).find("a bulletin"), std::string::npos);
    EXPECT_EQ(board.List(),
              (std::vector<std::string>{"DOOR.CTL", "MOTLEY.LOG", "SYSOP.DAT", "TOLVANE.DAT",
                                        "disp", "kept", "out.html", "shown.ans", "top10.ans",
                                        "top10.asc", "top10.bbs"}));
  }
  {
    // As /dev/stdout is, but the board's own: a run that broke the rule
    // would replace this link, not the machine's.
    KindsBoard board;
    board.Write("shown.ans", "a bulletin\r\n");
    fs::create_symlink("/proc/self/fd/1", board.path() / "stdout");
    const ProgramResult result = run(board, "stdout");
    EXPECT_TRUE(fs::is_symlink(board.path() / "stdout"));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(PageText(result.out).find("a bulletin"), std::string::npos) << result.out;
  }
  if (geteuid() == 0) {
    // A null device of the board's own: a root run used to rename a
    // regular file over it.
    KindsBoard board;
    board.Write("shown.ans", "a bulletin\r\n");
    ASSERT_EQ(mknod((board.path() / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const ProgramResult result = run(board, "null");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    struct stat st {};
    ASSERT_EQ(lstat((board.path() / "null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
  }
  for (const Kind kind : {Kind::kDirectory, Kind::kSocket, Kind::kBlockDevice}) {
    if (kind == Kind::kBlockDevice && geteuid() != 0) continue;  // mknod needs root
    KindsBoard board;
    board.Write("shown.ans", "a bulletin\r\n");
    Make(board.path() / "out.html", kind);
    const ProgramResult result = run(board, "out.html");
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.err, "Runtime error 5 at opening out.html (not a file).\n");
    EXPECT_FALSE(fs::is_regular_file(board.path() / "out.html"));
  }
}

// A file of another user in a place root runs in, swapped for that
// user's link to a root-only file right before the program opens it:
// the open must not follow the link it did not look at.
TEST(FileKindsProgramTest, AFileSwappedForALinkAsItIsOpenedIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "the link rule is for runs as root";
  struct Case {
    std::string name;  // in the board
    int open;          // the how-manieth open of it the swap comes before
    std::vector<std::string> args;
    std::string what;
  };
  // The preview reads its file once; /U's third open of the log is the
  // commit's, which moves the marker in place.
  const std::vector<Case> cases = {
      {"shown.ans", 1, {"--preview", "shown.ans", "--html", "out.html"}, "the preview's input"},
      {"MOTLEY.LOG", 3, {"/U"}, "the log the marker moves in"},
  };
  for (const Case& c : cases) {
    KindsBoard board;
    TempBoard secrets;
    const std::string secret = "ROOT SECRET\r\n\xAF\r\nROOT\r\nposting\r\n";
    secrets.Write("secret", secret);
    ASSERT_EQ(chmod((secrets.path() / "secret").c_str(), 0600), 0);
    board.Write("MOTLEY.LOG", "OLD\r\n\xAF\r\nANN\r\nposting\r\n");
    board.Write("shown.ans", "a bulletin\r\n");
    // Root's board, into which another user's link comes by the swap (a
    // root run refuses a board that others may write to outright).
    ASSERT_EQ(chown((board.path() / c.name).c_str(), kOtherUser, kOtherUser), 0);
    const fs::path swap = board.path() / "swap";
    fs::create_symlink(secrets.path() / "secret", swap);
    ASSERT_EQ(lchown(swap.c_str(), kOtherUser, kOtherUser), 0);
    const std::string totals = *board.Read("TOLVANE.DAT");

    const std::vector<std::string> wrapper = SwappingBefore(board.path() / c.name, swap, c.open);
    const ProgramResult result = RunTolvane(board.path(), c.args, "", Stdout::kFile, wrapper);
    EXPECT_EQ(result.exit_code, 5) << c.what << ": " << result.err;
    EXPECT_NE(result.err.find("(a link of user 65534;"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_symlink(board.path() / c.name)) << c.what << ": the swap did not happen";
    EXPECT_EQ(*secrets.Read("secret"), secret) << c.what;
    EXPECT_FALSE(board.Exists("out.html")) << c.what;
    EXPECT_EQ(*board.Read("TOLVANE.DAT"), totals) << c.what;
  }
}

// The same swap while a link that may be followed is followed to its
// end, to find where the log written anew is put together and renamed:
// neither may land where the swapped-in link leads. The second time the
// run follows the log's link is the one that places MOTLEY.NEW.
TEST(FileKindsProgramTest, ALinkSwappedWhileItIsFollowedPlacesNothingWhereItLeads) {
  if (geteuid() != 0) GTEST_SKIP() << "the link rule is for runs as root";
  KindsBoard board;
  TempBoard door;
  TempBoard secrets;
  const std::string unmarked = "ANN\r\nposting\r\n";  // written anew
  door.Write("MOTLEY.LOG", unmarked);
  const std::string secret = "ROOT SECRET\r\n";
  secrets.Write("secret", secret);
  fs::remove(board.path() / "MOTLEY.LOG");
  fs::create_symlink(door.path() / "MOTLEY.LOG", board.path() / "MOTLEY.LOG");  // root's
  const fs::path swap = board.path() / "swap";
  fs::create_symlink(secrets.path() / "secret", swap);
  ASSERT_EQ(lchown(swap.c_str(), kOtherUser, kOtherUser), 0);
  const std::vector<std::string> wrapper =
      SwappingBefore(board.path() / "MOTLEY.LOG", swap, 2, "realpath");
  const ProgramResult result = RunTolvane(board.path(), {"/U"}, "", Stdout::kFile, wrapper);
  EXPECT_EQ(result.exit_code, 5) << result.err;
  EXPECT_EQ(*secrets.Read("secret"), secret);
  EXPECT_EQ(secrets.List(), std::vector<std::string>{"secret"});
  EXPECT_EQ(*door.Read("MOTLEY.LOG"), unmarked);
  EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
}

}  // namespace
}  // namespace tolvane
