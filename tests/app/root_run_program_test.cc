// End-to-end runs of build/tolvane as root on boards that belong to
// another user (nobody), as a nightly event in root's crontab runs it: the
// run does its work with the owner's rights, so nothing the owner plants
// (settings, links, journals) reaches a file only root may touch; root's
// own boards that others may write are refused; files that earlier root
// runs left stop the owner's run until the board is given back; a log of
// a third user is not written anew. Every case needs root and skips
// elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/swap_on_open.h"
#include "platform/posix_file_system.h"
#include "support/other_user.h"
#include "support/program_runner.h"
#include "support/record_bytes.h"
#include "update/update_journal.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

const std::string kMarker = "\xAF\r\n";
const std::string kLog = "ANN 1/5/1997 8:15pm\r\nposting a message 1/5/1997\r\nBOB\r\nreply\r\n";
const std::string kSecret = "root's own\n";
// A user with no entry in the user database.
constexpr uid_t kNoAccount = 54321;
// A third user with an entry in every Debian user database (daemon).
constexpr uid_t kThirdUser = 1;

bool RunsAsRoot() { return geteuid() == 0; }

// Skips where the run is not root, but never in CI, which runs as root.
#define REQUIRE_ROOT()                                              \
  do {                                                              \
    if (!RunsAsRoot()) {                                            \
      if (std::getenv("CI")) FAIL() << "CI runs the tests as root"; \
      GTEST_SKIP() << "needs root";                                 \
    }                                                               \
  } while (false)

// Lets USER read, write and search PATH through a named entry of an access
// ACL, as setfacl -m u:USER:rwx does; the group bits become the ACL's mask.
// False where the file system keeps no ACLs.
bool GrantThroughAcl(const fs::path& path, uid_t user) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  constexpr uint32_t kNoId = 0xFFFFFFFF;
  const Entry entries[] = {{0x01, static_cast<uint16_t>((st.st_mode >> 6) & 7), kNoId},
                           {0x02, 7, static_cast<uint32_t>(user)},
                           {0x04, static_cast<uint16_t>((st.st_mode >> 3) & 7), kNoId},
                           {0x10, 7, kNoId},
                           {0x20, static_cast<uint16_t>(st.st_mode & 7), kNoId}};
  std::string xattr = std::string("\x02\0\0\0", 4);  // version 2, little-endian
  for (const Entry& entry : entries) {
    const unsigned char bytes[8] = {
        static_cast<unsigned char>(entry.tag),      static_cast<unsigned char>(entry.tag >> 8),
        static_cast<unsigned char>(entry.perm),     static_cast<unsigned char>(entry.perm >> 8),
        static_cast<unsigned char>(entry.id),       static_cast<unsigned char>(entry.id >> 8),
        static_cast<unsigned char>(entry.id >> 16), static_cast<unsigned char>(entry.id >> 24)};
    xattr.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  return setxattr(path.c_str(), "system.posix_acl_access", xattr.data(), xattr.size(), 0) == 0;
}

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A board set up as its owner would, with an unmarked log.
class OwnersBoard : public PublishingBoard {
 public:
  OwnersBoard() : PublishingBoard(kLog) {}

  // NAME becomes the owner's link to TARGET.
  void Link(const std::string& name, const fs::path& target) const {
    fs::remove(path() / name);
    fs::create_symlink(target, path() / name);
    EXPECT_EQ(lchown((path() / name).c_str(), kOtherUser, kOtherUser), 0);
  }
};

// A directory only root may enter, with a file of root's in it.
class RootsPlace : public TempBoard {
 public:
  RootsPlace() { Write("secret", kSecret); }
  fs::path secret() const { return path() / "secret"; }
};

TEST(RootRunProgramTest, ARootRunWorksAsTheBoardsOwner) {
  if (!RunsAsRoot()) GTEST_SKIP() << "needs root";
  OwnersBoard board;
  board.GiveTo(kOtherUser);
  for (const std::vector<std::string>& job : {std::vector<std::string>{"/U"}, {"/R"}, {"/S"}}) {
    const ProgramResult result = board.Run(job);
    EXPECT_EQ(result.exit_code, 0) << job[0] << ": " << result.err;
    // /R keeps the counted totals and /S the names, each saying so.
    const std::string kept = "tolvane: the totals as they stood are kept in history/";
    EXPECT_EQ(result.err.substr(0, job[0] == "/U" ? 0 : kept.size()), job[0] == "/U" ? "" : kept)
        << job[0];
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), job[0] == "/U" ? 0 : 1);
  }
  EXPECT_TRUE(board.Exists("TOLVANE.LCK"));
  EXPECT_TRUE(board.Exists("history"));
  EXPECT_TRUE(board.Exists("disp/top10.ANS"));
  for (const auto& entry : fs::recursive_directory_iterator(board.path())) {
    EXPECT_EQ(StatOf(entry.path()).st_uid, kOtherUser) << entry.path() << " is root's";
  }
}

// What a root run writes where the plants above do not reach: a name the
// owner takes after the run looked (the run removes the owner's entry and
// makes its file new) and a log moved in place over megabytes (the disk
// started on each piece as it is written). Each leaves root's file alone
// and every file of the board the owner's.
TEST(RootRunProgramTest, LateCreatesAndLongMovesKeepTheOwnersRights) {
  if (!RunsAsRoot()) GTEST_SKIP() << "needs root";
  RootsPlace roots;
  std::string backlog = kMarker;
  while (backlog.size() < (9u << 20)) backlog += kLog;  // past the one-write move
  struct Case {
    const char* what;
    const std::string& log;
    bool plant_at_new_log;  // the owner's link to root's file, right before the create
  };
  for (const Case& c : {Case{"a link put at MOTLEY.NEW after the run looked", kLog, true},
                        Case{"a marker moved over 9 MiB", backlog, false}}) {
    OwnersBoard board;
    board.Write("MOTLEY.LOG", c.log);
    std::vector<std::string> wrapper;
    if (c.plant_at_new_log) {
      board.Link("planted", roots.secret());
      wrapper = SwappingBefore(board.path() / "MOTLEY.NEW", board.path() / "planted");
    }
    board.GiveTo(kOtherUser);
    const ProgramResult result = RunTolvane(board.path(), {"/U"}, "", Stdout::kFile, wrapper);
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.err;
    EXPECT_EQ(ReadBytes(roots.secret()), kSecret) << c.what;
    const std::string log = board.Read("MOTLEY.LOG").value_or("");
    EXPECT_EQ(log.size(), c.log.size() + (c.plant_at_new_log ? kMarker.size() : 0)) << c.what;
    EXPECT_TRUE(log.ends_with(kMarker)) << c.what;
    EXPECT_FALSE(board.Exists("MOTLEY.NEW")) << c.what;
    for (const auto& entry : fs::recursive_directory_iterator(board.path())) {
      EXPECT_EQ(StatOf(entry.path()).st_uid, kOtherUser) << c.what << ": " << entry.path();
      EXPECT_FALSE(fs::is_symlink(entry.symlink_status())) << c.what << ": " << entry.path();
    }
  }
}

TEST(RootRunProgramTest, NothingTheOwnerPlantsReachesAFileOfRoots) {
  if (!RunsAsRoot()) GTEST_SKIP() << "needs root";
  struct Case {
    const char* what;
    std::function<void(const OwnersBoard&, const RootsPlace&)> plant;
    std::vector<std::string> job;
  };
  const std::vector<Case> cases = {
      {"the display file at root's file",
       [](const OwnersBoard& board, const RootsPlace& place) {
         board.Write("SYSOP.DAT", DisplaySettings(".ANS", "secret", place.path().string()));
       },
       {"/U"}},
      {"a display name leading out of the display directory",
       [](const OwnersBoard& board, const RootsPlace& place) {
         const std::string escape = "../" + place.path().filename().string() + "/secret";
         board.Write("SYSOP.DAT", DisplaySettings(".ANS", escape, ""));
       },
       {"/U"}},
      {"MOTLEY.LOG",
       [](const OwnersBoard& b, const RootsPlace& p) { b.Link("MOTLEY.LOG", p.secret()); },
       {"/U"}},
      {"Tolvane.Dat",
       [](const OwnersBoard& b, const RootsPlace& p) { b.Link("TOLVANE.DAT", p.secret()); },
       {"/U"}},
      {"Sysop.Dat",
       [](const OwnersBoard& b, const RootsPlace& p) { b.Link("SYSOP.DAT", p.secret()); },
       {"/U"}},
      {"a template",
       [](const OwnersBoard& b, const RootsPlace& p) { b.Link("top10.ans", p.secret()); },
       {"/U"}},
      {"the history folder",
       [](const OwnersBoard& b, const RootsPlace& p) {
         b.Write("TOLVANE.DAT", PosterBytes("ANN", 3) + SentinelBytes());  // a post to keep
         b.Link("history", p.path());
       },
       {"/R"}},
      {"a journal for root's file",
       [](const OwnersBoard& b, const RootsPlace& p) {
         b.Link("TOLVANE.DAT", p.secret());
         PosixFileSystem files;
         auto journal = files.Open((b.path() / "TOLVANE.JNL").string(), OpenMode::kCreateNew);
         JournalWriter writer(*journal);
         writer.AddPostCountBytes(0, "owned");
         writer.Finish();
       },
       {"/E"}},
      {"the export of root's totals",
       [](const OwnersBoard& b, const RootsPlace& p) {
         p.Write("totals", std::string(258, 'A') + '\x01');
         b.Link("TOLVANE.DAT", p.path() / "totals");
       },
       {"--export", "csv"}},
  };
  for (const Case& c : cases) {
    OwnersBoard board;
    RootsPlace place;
    c.plant(board, place);
    board.GiveTo(kOtherUser);
    const std::vector<std::string> before = place.List();
    const ProgramResult result = board.Run(c.job);
    EXPECT_EQ(result.exit_code, 5) << c.what << ": " << result.err;
    EXPECT_EQ(*place.Read("secret"), kSecret) << c.what;
    EXPECT_EQ(place.List(), before) << c.what;
    EXPECT_EQ(result.out.find("AAAA"), std::string::npos) << c.what;
    if (board.Exists("disp/top10.ANS")) {
      EXPECT_EQ(board.Read("disp/top10.ANS")->find(kSecret), std::string::npos) << c.what;
    }
  }
}

TEST(RootRunProgramTest, AnOwnerWithoutAnAccountStopsTheRootRun) {
  if (!RunsAsRoot()) GTEST_SKIP() << "needs root";
  OwnersBoard board;
  board.GiveTo(kNoAccount);
  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.err,
            "tolvane: the board directory belongs to user 54321, who has no entry in the user "
            "database; a run as root works only with the rights of the board's owner, so it "
            "stopped before opening any board file\n");
  EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
  EXPECT_FALSE(board.Exists("TOLVANE.LCK"));
}

TEST(RootRunProgramTest, RootsBoardsAndDisplayDirectoriesThatOthersMayWriteAreRefused) {
  if (!RunsAsRoot()) GTEST_SKIP() << "needs root";
  struct Case {
    mode_t mode;
    gid_t group;
  };
  for (const Case& c : {Case{0777, 0}, Case{01777, 0}, Case{0770, 100}, Case{0702, 0}}) {
    OwnersBoard board;
    ASSERT_EQ(chown(board.path().c_str(), 0, c.group), 0);
    ASSERT_EQ(chmod(board.path().c_str(), c.mode), 0);
    const ProgramResult result = board.Run({"/U"});
    EXPECT_EQ(result.exit_code, 5) << std::oct << c.mode;
    EXPECT_EQ(result.err, "tolvane: " + board.path().string() +
                              " can be written by other users; a run as root refuses it (give "
                              "the board to the door's user, or run as that user)\n");
    EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
    EXPECT_FALSE(board.Exists("TOLVANE.LCK"));
  }
  {
    OwnersBoard board;
    ASSERT_EQ(chmod(board.path().c_str(), 0770), 0);  // root's group may write it
    EXPECT_EQ(board.Run({"/U"}).exit_code, 0);
  }
  // The run stays root: the display directory passes the same test.
  for (const Case& c : {Case{0777, 0}, Case{0775, 100}, Case{0755, kOtherUser}}) {
    OwnersBoard board;
    const fs::path disp = board.path() / "disp";
    ASSERT_EQ(chown(disp.c_str(), c.group == kOtherUser ? kOtherUser : 0, c.group), 0);
    ASSERT_EQ(chmod(disp.c_str(), c.mode), 0);
    const std::string settings = *board.Read("SYSOP.DAT");
    const ProgramResult result = board.Run({"/U"});
    EXPECT_EQ(result.exit_code, 5) << std::oct << c.mode;
    EXPECT_EQ(result.err,
              "tolvane: disp can be written by other users; a run as root refuses it (give the "
              "board to the door's user, or run as that user)\n");
    EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
    EXPECT_EQ(*board.Read("SYSOP.DAT"), settings);
    EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
    EXPECT_FALSE(board.Exists("disp/top10.ANS"));
  }
}

TEST(RootRunProgramTest, WhatRootRunsLeftStopsTheOwnersRunUntilTheBoardIsGivenBack) {
  if (!RunsAsRoot()) GTEST_SKIP() << "needs root";
  struct Case {
    const char* name;
    std::vector<std::string> job;
    bool run_as_owner;  // the owner's own run, or root's that works as the owner
  };
  for (const Case& c : {Case{"TOLVANE.LCK", {"/U"}, false}, Case{"history", {"/R"}, true},
                        Case{"TOLVANE.LCK", {"/S"}, true}}) {
    OwnersBoard board;
    board.GiveTo(kOtherUser);
    if (std::string(c.name) == "history") {
      fs::create_directory(board.path() / "history");
    } else {
      board.Write(c.name, "");
    }
    ASSERT_EQ(chmod((board.path() / c.name).c_str(), 0755), 0);  // root's, as umask 022 made it
    const std::map<std::string, std::string> before = FilesUnder(board.path());
    const ProgramResult refused = c.run_as_owner ? board.RunAsOtherUser(c.job) : board.Run(c.job);
    EXPECT_EQ(refused.exit_code, 5) << c.name;
    const std::string fix = "chown -R 65534:65534 " + board.path().string();
    EXPECT_EQ(refused.err, std::string("tolvane: ") + c.name +
                               " belongs to root, and this run (user 65534) cannot use it: an "
                               "earlier run as root left it. Give the board back to its owner "
                               "once with " +
                               fix + " and run again; nothing was changed\n");
    EXPECT_EQ(FilesUnder(board.path()), before) << c.name;
    ASSERT_EQ(std::system(fix.c_str()), 0);
    const ProgramResult given_back =
        c.run_as_owner ? board.RunAsOtherUser(c.job) : board.Run(c.job);
    EXPECT_EQ(given_back.exit_code, 0) << c.name << ": " << given_back.err;
  }
}

// The configuration program makes SYSOP.DAT only where none is there: one
// that the run may not open, or a board directory that it may not read
// (where the lookup that ignores case cannot see the file), stops it with
// the error, and the sysop's settings stay as they are.
TEST(RootRunProgramTest, SettingsTheRunMayNotReadAreNeverMadeAnew) {
  if (!RunsAsRoot()) GTEST_SKIP() << "needs root";
  struct Case {
    const char* what;
    mode_t file_mode;
    mode_t board_mode;
    const char* report;
  };
  const Case cases[] = {
      {"a file the owner may not read", 0200, 0755, "Runtime error 5 at opening Sysop.Dat.\n"},
      {"a board directory the owner may not read", 0644, 0311,
       "Runtime error 5 at opening Sysop.Dat (the directory . cannot be read).\n"},
  };
  for (const Case& c : cases) {
    for (const bool as_owner : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (as_owner ? ", the owner's run" : ", root's run"));
      OwnersBoard board;
      board.GiveTo(kOtherUser);
      ASSERT_EQ(chmod((board.path() / "SYSOP.DAT").c_str(), c.file_mode), 0);
      ASSERT_EQ(chmod(board.path().c_str(), c.board_mode), 0);
      const std::map<std::string, std::string> before = FilesUnder(board.path());
      const ProgramResult result =
          as_owner ? board.RunAsOtherUser({"/C"}, "Q\n") : board.Run({"/C"}, "Q\n");
      EXPECT_EQ(result.exit_code, 5) << result.err;
      EXPECT_EQ(result.err, c.report);
      EXPECT_EQ(result.out.find("Creating"), std::string::npos);
      EXPECT_EQ(FilesUnder(board.path()), before);
      ASSERT_EQ(chmod(board.path().c_str(), 0755), 0);
    }
  }
}

TEST(RootRunProgramTest, ALogOfAnotherUserIsMovedInPlaceButNeverWrittenAnew) {
  if (!RunsAsRoot()) GTEST_SKIP() << "needs root";
  constexpr uid_t kDoor = 4242;
  const std::string marked = "OLD\r\n" + kMarker + "ANN\r\nposting\r\n";
  for (const std::string& log : {kLog, marked}) {
    OwnersBoard board;
    board.Write("MOTLEY.LOG", log);
    board.GiveTo(kOtherUser);
    const fs::path path = board.path() / "MOTLEY.LOG";
    ASSERT_EQ(chown(path.c_str(), kDoor, kDoor), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const ino_t inode = StatOf(path).st_ino;
    const ProgramResult result = board.Run({"/U"});
    EXPECT_EQ(StatOf(path).st_uid, kDoor);
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_FALSE(board.Exists("MOTLEY.NEW"));
    if (log == marked) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_EQ(*board.Read("MOTLEY.LOG"), "OLD\r\nANN\r\nposting\r\n" + kMarker);
      continue;
    }
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.err,
              "tolvane: MOTLEY.LOG belongs to user 4242, and this run as root works with the "
              "rights of the board directory's owner (user 65534), which could not give the log "
              "it writes anew back to user 4242; it stopped before counting (run tolvane /U as "
              "user 4242, or give the log to the board's owner)\n");
    EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
    EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
  }
}

TEST(RootRunProgramTest, WhatOthersCouldWriteStopsARunThatStaysRoot) {
  REQUIRE_ROOT();
  // A run that stays root publishes where SYSOP.DAT says: whoever may
  // write that file, the board directory, the display directory or a
  // directory on the way to it could send root's display file anywhere.
  // Whoever may write the history folder could delete the totals kept
  // there.
  struct Case {
    const char* what;
    std::function<bool(const OwnersBoard&)> open_up;  // false: not on this file system
    std::string refused;
    std::vector<std::string> job = {"/U"};
  };
  const std::vector<Case> cases = {
      {"the board directory through an ACL",
       [](const OwnersBoard& b) { return GrantThroughAcl(b.path(), kOtherUser); }, ""},
      {"SYSOP.DAT of another user",
       [](const OwnersBoard& b) {
         return chown((b.path() / "SYSOP.DAT").c_str(), kOtherUser, kOtherUser) == 0;
       },
       "SYSOP.DAT"},
      {"SYSOP.DAT through an ACL",
       [](const OwnersBoard& b) { return GrantThroughAcl(b.path() / "SYSOP.DAT", kOtherUser); },
       "SYSOP.DAT"},
      {"the display directory through an ACL",
       [](const OwnersBoard& b) { return GrantThroughAcl(b.path() / "disp", kOtherUser); }, "disp"},
      {"a directory on the way to the display directory",
       [](const OwnersBoard& b) {
         fs::create_directories(b.path() / "pub" / "disp");
         b.Write("SYSOP.DAT", DisplaySettings(".ANS", "top10.ANS", "pub/disp"));
         return chown((b.path() / "pub").c_str(), kOtherUser, kOtherUser) == 0;
       },
       "pub"},
      {"the history folder",
       [](const OwnersBoard& b) {
         b.Write("TOLVANE.DAT", PosterBytes("ANN", 3) + SentinelBytes());
         fs::create_directory(b.path() / "history");
         return chown((b.path() / "history").c_str(), kOtherUser, kOtherUser) == 0;
       },
       "history",
       {"/R"}},
  };
  for (const Case& c : cases) {
    OwnersBoard board;
    ASSERT_EQ(chmod(board.path().c_str(), 0755), 0);
    if (!c.open_up(board)) {
      ASSERT_EQ(errno, ENOTSUP) << c.what;
      if (std::getenv("CI")) ADD_FAILURE() << c.what << ": this file system keeps no ACLs";
      continue;
    }
    const std::map<std::string, std::string> before = FilesUnder(board.path());
    const ProgramResult result = board.Run(c.job);
    EXPECT_EQ(result.exit_code, 5) << c.what;
    const std::string refused = c.refused.empty() ? board.path().string() : c.refused;
    EXPECT_EQ(result.err, "tolvane: " + refused +
                              " can be written by other users; a run as root refuses it (give "
                              "the board to the door's user, or run as that user)\n")
        << c.what;
    std::map<std::string, std::string> after = FilesUnder(board.path());
    after.erase("TOLVANE.LCK");  // the board's refusals come before the lock, /U's after it
    EXPECT_EQ(after, before) << c.what;
  }
  // A sticky directory on the way, as /tmp is, lets no one else move a
  // directory of root's out of it.
  OwnersBoard board;
  const fs::path sticky = board.path() / "sticky";
  fs::create_directories(sticky / "disp");
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  board.Write("SYSOP.DAT", DisplaySettings(".ANS", "top10.ANS", sticky.string() + "/disp"));
  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(fs::exists(sticky / "disp" / "top10.ANS"));
}

TEST(RootRunProgramTest, ABoardGivenThroughADirectoryOthersMayWriteIsRefused) {
  REQUIRE_ROOT();
  // The board's owner puts a link to a board of root's (or any directory
  // of root's), or to a third user's board, where the nightly run looks
  // for the board: the run would reset that board, as root or as its
  // owner.
  TempBoard place;  // root's
  const fs::path theirs = place.path() / "theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
  OwnersBoard roots;
  OwnersBoard third;
  for (const OwnersBoard* board : {&roots, &third}) {
    board->Write("TOLVANE.DAT", PosterBytes("ANN", 3) + SentinelBytes());
  }
  third.GiveTo(kThirdUser);
  for (const OwnersBoard* board : {&roots, &third}) {
    const fs::path link = theirs / "board";
    fs::remove(link);
    fs::create_symlink(board->path(), link);
    ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    const std::map<std::string, std::string> before = FilesUnder(board->path());
    // Given whole, with a slash after it, or from the directory that holds it.
    const std::pair<fs::path, std::string> ways[] = {
        {place.path(), link.string()}, {place.path(), link.string() + "/"}, {theirs, "board"}};
    for (const auto& [start, given] : ways) {
      const ProgramResult result = RunTolvane(start, {"-C", given, "/R"});
      EXPECT_EQ(result.exit_code, 5) << given;
      EXPECT_EQ(result.err, "tolvane: " + theirs.string() +
                                " can be written by other users; a run as root refuses it (give "
                                "the board to the door's user, or run as that user)\n")
          << given;
      EXPECT_EQ(FilesUnder(board->path()), before) << given;
    }
  }
  // Their own board there is worked on with their rights; root's board
  // given by a way only root may change (a sticky /tmp holds it) is root's.
  OwnersBoard owners;
  owners.GiveTo(kOtherUser);
  const fs::path own = theirs / "own";
  fs::rename(owners.path(), own);
  const ProgramResult their_run = RunTolvane(place.path(), {"-C", own.string(), "/U"});
  fs::rename(own, owners.path());
  EXPECT_EQ(their_run.exit_code, 0) << their_run.err;
  const ProgramResult result = RunTolvane(place.path(), {"-C", roots.path().string(), "/R"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(roots.Exists("history"));
}

}  // namespace
}  // namespace tolvane
