// End-to-end runs of build/tolvane on boards that someone else can write
// to, or that a slip of the sysop would damage: links planted under the
// names of scratch files, files of other users, a read-only or linked log,
// display names that point at the board's own files. Each run must leave
// every file that is not its to change exactly as it was.
//
// Most cases need root (to plant another user's links and to give files
// away), as CI and the project machine have; they skip elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/swap_on_open.h"
#include "platform/posix_file_system.h"
#include "platform/system_clock.h"
#include "store/settings_record.h"
#include "store/totals_history.h"
#include "support/other_user.h"
#include "support/program_runner.h"
#include "update/update_journal.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

const std::string kMarker = "\xAF\r\n";
const std::string kLog = "ANN 1/5/1997 8:15pm\r\nposting a message 1/5/1997\r\nBOB\r\nreply\r\n";

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A board that publishes top10.ANS and its duplicate into disp/, with the
// starter templates, an unmarked log (so the run writes the log anew) and
// files outside the board that planted links may point at.
class SafetyBoard : public PublishingBoard {
 public:
  SafetyBoard() : PublishingBoard(kLog) {}

  // A file outside the board holding its own name; returns its path.
  fs::path Outside(const std::string& name) {
    fs::create_directories(outside_.path());
    fs::path target = outside_.path() / name;
    outside_.Write(name, "precious " + name + "\n");
    targets_[target] = "precious " + name + "\n";
    return target;
  }

  // Plants NAME (relative to the board) as a link to a file outside.
  void PlantLink(const std::string& name, uid_t owner = kOtherUser) {
    fs::path link = path() / name;
    fs::create_symlink(Outside(fs::path(name).filename().string() + ".target"), link);
    EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
  }

  void Give(const std::string& name, uid_t owner, gid_t group, mode_t mode) const {
    EXPECT_EQ(chown((path() / name).c_str(), owner, group), 0) << name;
    EXPECT_EQ(chmod((path() / name).c_str(), mode), 0) << name;
  }

  // Every file outside still holds what it held.
  void ExpectTargetsUntouched() const {
    for (const auto& [target, bytes] : targets_) {
      EXPECT_EQ(*outside_.Read(target.filename().string()), bytes) << target;
    }
  }

 private:
  TempBoard outside_;
  std::map<fs::path, std::string> targets_;
};

struct Ownership {
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool operator==(const Ownership&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ownership& o) {
  return out << o.owner << ":" << o.group << " " << std::oct << o.mode << std::dec;
}

Ownership OwnershipOf(const fs::path& path) {
  const struct stat st = StatOf(path);
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

bool RunsAsRoot() { return geteuid() == 0; }

TEST(BoardSafetyProgramTest, PlantedLinksUnderScratchNamesAreReplacedNotWrittenThrough) {
  if (!RunsAsRoot()) GTEST_SKIP() << "planting another user's links needs root";
  SafetyBoard board;
  for (const char* name : {"disp/top10.ANS.$$$", "disp/top10.asc.$$$", "disp/top10.ANS",
                           "trans.fer.$$$", "MOTLEY.NEW", "TOLVANE.JNL", "TOLVANE.MRK"}) {
    board.PlantLink(name);
  }
  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  board.ExpectTargetsUntouched();
  EXPECT_TRUE(S_ISREG(StatOf(board.path() / "disp/top10.ANS").st_mode));
  EXPECT_NE(board.Read("disp/top10.ANS")->find("ANN"), std::string::npos);
  EXPECT_TRUE(S_ISREG(StatOf(board.path() / "disp/top10.asc").st_mode));
  // The marker's note is made new, not read through the link.
  EXPECT_TRUE(S_ISREG(StatOf(board.path() / "TOLVANE.MRK").st_mode));
  // A run with a display type writes no trans.fer: the link under its
  // scratch name is left where it stands, not followed.
  for (const std::string& name : board.List()) {
    EXPECT_TRUE(name != "MOTLEY.NEW" && name != "TOLVANE.JNL" &&
                (name.find(".$$$") == std::string::npos || name == "trans.fer.$$$"))
        << name << " is left";
  }
}

TEST(BoardSafetyProgramTest, ALinkedLockFileStopsTheRunWithNothingChanged) {
  SafetyBoard board;
  board.PlantLink("TOLVANE.LCK", getuid());
  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.err,
            "Runtime error 5 at locking TOLVANE.LCK (it is a link; only a file will do).\n");
  EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
  board.ExpectTargetsUntouched();
}

TEST(BoardSafetyProgramTest, ReplacedFilesKeepTheirOwnerGroupAndMode) {
  if (!RunsAsRoot()) GTEST_SKIP() << "giving files to another user needs root";
  SafetyBoard board;
  board.Write("disp/top10.ANS", "an older list\r\n");
  // The door runs as another user and must go on appending to its log.
  const Ownership door{kOtherUser, kOtherUser, 0600};
  const Ownership bulletin{kOtherUser, 0, 0640};
  board.Give("MOTLEY.LOG", door.owner, door.group, door.mode);
  board.Give("disp/top10.ANS", bulletin.owner, bulletin.group, bulletin.mode);
  const ProgramResult update = board.Run({"/U"});
  ASSERT_EQ(update.exit_code, 0) << update.err;
  EXPECT_EQ(update.err, "");
  EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog + kMarker) << "the log was written anew";
  EXPECT_EQ(OwnershipOf(board.path() / "MOTLEY.LOG"), door);
  EXPECT_EQ(OwnershipOf(board.path() / "disp/top10.ANS"), bulletin);

  const Ownership totals{kOtherUser, kOtherUser, 0640};
  board.Give("TOLVANE.DAT", totals.owner, totals.group, totals.mode);
  const ProgramResult setup = board.Run({"/S"});
  ASSERT_EQ(setup.exit_code, 0) << setup.err;
  EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
  EXPECT_EQ(OwnershipOf(board.path() / "TOLVANE.DAT"), totals);
}

TEST(BoardSafetyProgramTest, ARunThatMayNotGiveAFileAwayKeepsGroupAndModeAndSaysSo) {
  if (!RunsAsRoot()) GTEST_SKIP() << "running as another user needs root";
  SafetyBoard board;
  board.Write("disp/top10.ANS", "an older list\r\n");
  // nobody runs the board; the old bulletin is root's, in nobody's group.
  board.GiveTo(kOtherUser);
  board.Give("disp/top10.ANS", 0, kOtherUser, 0664);
  const ProgramResult result = board.RunAsOtherUser({"/U"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err,
            "tolvane: disp/top10.ANS was replaced; its owner changed from user 0 to user 65534 "
            "(only root may give a file to another user); its mode is kept\n");
  EXPECT_EQ(OwnershipOf(board.path() / "disp/top10.ANS"),
            (Ownership{kOtherUser, kOtherUser, 0664}));
}

TEST(BoardSafetyProgramTest, AReadOnlyLogStopsBothWaysOfMovingTheMarkerWithNothingChanged) {
  if (!RunsAsRoot()) GTEST_SKIP() << "running as another user needs root";
  // Marked with one new line: the marker moves in place. Unmarked: the log
  // is written anew.
  for (const std::string& log : {"OLD\r\n" + kMarker + "ANN\r\nposting\r\n", kLog}) {
    SafetyBoard board;
    board.Write("MOTLEY.LOG", log);
    fs::permissions(board.path() / "MOTLEY.LOG",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    board.GiveTo(kOtherUser);
    const ProgramResult result = board.RunAsOtherUser({"/U"});
    EXPECT_EQ(result.exit_code, 5) << log;
    EXPECT_EQ(result.err, "Runtime error 5 at opening MOTLEY.LOG.\n") << log;
    EXPECT_EQ(*board.Read("MOTLEY.LOG"), log);
    EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
    EXPECT_FALSE(board.Exists("disp/top10.ANS"));
    for (const std::string& name : board.List()) {
      EXPECT_TRUE(name != "MOTLEY.NEW" && name != "TOLVANE.JNL") << name << " is left";
    }
  }
}

// "Cannot read" is not "missing": a file or a directory that is there but
// may not be read gives the run-time error of the failure, not the words
// for a missing file, and the board is left as it was.
TEST(BoardSafetyProgramTest, WhatCannotBeReadIsNotReportedMissing) {
  if (!RunsAsRoot()) GTEST_SKIP() << "running as another user needs root";
  {
    SafetyBoard board;
    board.GiveTo(kOtherUser);
    board.Give("DOOR.CTL", kOtherUser, kOtherUser, 0);  // not even the owner may read it
    const ProgramResult result = board.RunAsOtherUser({"/U"});
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.out, "ERROR: Configuration file, DOOR.CTL, is missing!\n") << "as it was";
    EXPECT_EQ(result.err,
              "tolvane: the door control file DOOR.CTL cannot be read (permission denied)\n");
    EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
  }
  {
    // The display directory inside one that the run may not search: once
    // reported as a directory that does not exist, after the counting.
    SafetyBoard board;
    board.Write("SYSOP.DAT", DisplaySettings(".ANS", "top10.ANS", "locked/disp"));
    fs::create_directories(board.path() / "locked/disp");
    board.GiveTo(kOtherUser);
    board.Give("locked", kOtherUser, kOtherUser, 0);
    const ProgramResult result = board.RunAsOtherUser({"/U"});
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.err, "Runtime error 5 at finding locked/disp.\n");
    EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog) << "stopped before anything changed";
    EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
  }
}

TEST(BoardSafetyProgramTest, ALinkedLogIsWrittenAnewWhereTheLinkLeads) {
  if (!RunsAsRoot()) GTEST_SKIP() << "the link's owners matter for runs as root";
  SafetyBoard board;
  TempBoard door;
  door.Write("MOTLEY.LOG", kLog);
  EXPECT_EQ(chown((door.path() / "MOTLEY.LOG").c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(chmod((door.path() / "MOTLEY.LOG").c_str(), 0600), 0);
  fs::remove(board.path() / "MOTLEY.LOG");
  fs::create_symlink(door.path() / "MOTLEY.LOG", board.path() / "MOTLEY.LOG");

  const ProgramResult result = board.Run({"/U"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(board.path() / "MOTLEY.LOG"));
  EXPECT_EQ(*door.Read("MOTLEY.LOG"), kLog + kMarker);
  EXPECT_EQ(OwnershipOf(door.path() / "MOTLEY.LOG"), (Ownership{kOtherUser, kOtherUser, 0600}));
  EXPECT_EQ(door.List(), std::vector<std::string>{"MOTLEY.LOG"});
  EXPECT_NE(board.Read("disp/top10.ANS")->find("BOB... 1"), std::string::npos);

  // The same link planted by another user in root's board is not followed.
  door.Write("MOTLEY.LOG", kLog);
  const std::string settings = *board.Read("SYSOP.DAT");
  const std::string totals = *board.Read("TOLVANE.DAT");
  EXPECT_EQ(lchown((board.path() / "MOTLEY.LOG").c_str(), kOtherUser, kOtherUser), 0);
  const ProgramResult refused = board.Run({"/U"});
  EXPECT_EQ(refused.exit_code, 5);
  EXPECT_EQ(refused.err,
            "Runtime error 5 at opening Motley.Log (a link of user 65534; a run as root follows "
            "only links of root or of the directory's owner).\n");
  EXPECT_EQ(*door.Read("MOTLEY.LOG"), kLog);
  EXPECT_EQ(*board.Read("SYSOP.DAT"), settings);
  EXPECT_EQ(*board.Read("TOLVANE.DAT"), totals);
}

TEST(BoardSafetyProgramTest, AJournalOutsideTheFilesIsSetAsideAndNothingChanges) {
  SafetyBoard board;
  {
    // Its checksum holds: only where it writes gives it away.
    PosixFileSystem files;
    auto journal = files.Open((board.path() / "TOLVANE.JNL").string(), OpenMode::kCreateNew);
    JournalWriter writer(*journal);
    writer.AddPostCountBytes(1000000000000, std::string(259, 'x'));
    writer.Finish();
  }
  board.Write("TOLVANE.JNL.BAD", "an older journal");
  const std::string journal = *board.Read("TOLVANE.JNL");
  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 13);
  EXPECT_EQ(result.err,
            "tolvane: TOLVANE.JNL does not fit the board's files (a change at byte 1000000000000 "
            "of TOLVANE.DAT would leave a gap behind its 259 bytes); it was not applied and is "
            "kept as TOLVANE.JNL.BAD, and nothing else was changed\n");
  EXPECT_EQ(*board.Read("TOLVANE.JNL.BAD"), journal);
  EXPECT_FALSE(board.Exists("TOLVANE.JNL"));
  EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
  EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
  EXPECT_EQ(result.out, "") << "the run stops before its job";
}

TEST(BoardSafetyProgramTest, AJournalFullOfZerosDoesNotGrowTheTotals) {
  // What a sparse journal reads as: its checksum holds, its entries lie
  // within its apparent size, and 32768 "records" (8 MiB) are zeros.
  SafetyBoard board;
  {
    PosixFileSystem files;
    auto journal = files.Open((board.path() / "TOLVANE.JNL").string(), OpenMode::kCreateNew);
    JournalWriter writer(*journal);
    writer.AddPostCountBytes(kFreshPostCounts.size(), std::string(size_t{259} << 15, '\0'));
    writer.Finish();
  }
  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 13) << result.err;
  EXPECT_NE(result.err.find("do not end with the list's sentinel"), std::string::npos)
      << result.err;
  EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
  EXPECT_TRUE(board.Exists("TOLVANE.JNL.BAD"));
}

TEST(BoardSafetyProgramTest, SetupAndResetKeepTheTotalsTheyClear) {
  SafetyBoard board;
  ASSERT_EQ(board.Run({"/U"}).exit_code, 0);
  const std::string counted = *board.Read("TOLVANE.DAT");
  ASSERT_NE(counted, kFreshPostCounts);
  // Totals that only their owner may read are kept so as well.
  ASSERT_EQ(chmod((board.path() / "TOLVANE.DAT").c_str(), 0600), 0);
  SystemClock clock;
  const Date before = clock.Today();
  const ProgramResult reset = board.Run({"/R"});
  const std::string zeroed = *board.Read("TOLVANE.DAT");
  const ProgramResult idle_reset = board.Run({"/R"});
  const ProgramResult setup = board.Run({"/S"});
  const Date after = clock.Today();
  EXPECT_EQ(reset.out, "Reseting User Stats\n\u2593\u2593\u2593\nDone...\n");
  EXPECT_EQ(setup.out, "Creating Tolvane.Dat\nSetup complete. Run Tolvane /C for configuration\n");
  if (before.day != after.day) GTEST_SKIP() << "the date changed during the test";
  const std::string first = HistoryCopyName(before, 1);
  const std::string second = HistoryCopyName(before, 2);
  EXPECT_EQ(board.Read(first), counted) << "/R kept the counted totals";
  EXPECT_EQ(reset.err, "tolvane: the totals as they stood are kept in " + first + "\n");
  EXPECT_EQ(idle_reset.err, "") << "totals without a post are not kept";
  EXPECT_EQ(board.Read(second), zeroed) << "/S kept the posters' names";
  EXPECT_EQ(setup.err, "tolvane: the totals as they stood are kept in " + second + "\n");
  EXPECT_FALSE(board.Exists(HistoryCopyName(before, 3)));
  for (const std::string& copy : {first, second}) {
    EXPECT_EQ(StatOf(board.path() / copy).st_mode & 0777, 0600u) << copy;
  }
  EXPECT_EQ(board.List(),
            (std::vector<std::string>{"DOOR.CTL", "MOTLEY.LOG", "SYSOP.DAT", "TOLVANE.DAT",
                                      "TOLVANE.LCK", "TOLVANE.MRK", "disp", "history", "top10.ans",
                                      "top10.asc", "top10.bbs"}));
}

// A small tmpfs, mounted for the test and unmounted after it.
class SmallDisk {
 public:
  explicit SmallDisk(const char* size) {
    const std::string command = "mount -t tmpfs -o size=" + std::string(size) + " tmpfs " +
                                place_.path().string() + " 2>/dev/null";
    mounted_ = RunsAsRoot() && std::system(command.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount " + place_.path().string()).c_str());
  }
  bool mounted() const { return mounted_; }
  const fs::path& path() const { return place_.path(); }

  // Takes all free space but FREE bytes.
  void LeaveFree(uintmax_t free) const {
    const uintmax_t available = fs::space(path()).available;
    if (available <= free) return;
    const std::string command =
        "fallocate -l " + std::to_string(available - free) + " " + (path() / "filler").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

 private:
  TempBoard place_;
  bool mounted_ = false;
};

TEST(BoardSafetyProgramTest, ARunThatFillsTheDiskLeavesNoScratchFileOfItsOwn) {
  SmallDisk disk("1m");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  // 300 new callers: the log is written anew, the journal holds 300 new
  // records, and every step needs room of its own.
  SafetyBoard original;
  std::string log;
  for (int i = 0; i < 300; ++i) {
    log += "CALLER " + std::to_string(i) + " 1/5/1997 8:15pm\r\nposting a message\r\n";
  }
  original.Write("MOTLEY.LOG", log);
  const fs::path board = disk.path() / "board";
  const std::map<std::string, std::string> before = FilesUnder(original.path());
  int failures = 0;
  for (uintmax_t free = 0; free <= 512 * 1024; free += 8192) {
    fs::remove_all(board);
    fs::remove(disk.path() / "filler");
    fs::copy(original.path(), board, fs::copy_options::recursive);
    disk.LeaveFree(free);
    const ProgramResult result = RunTolvane(board, {"/U"});
    fs::remove(disk.path() / "filler");
    if (result.exit_code == 0) break;
    ++failures;
    EXPECT_EQ(result.exit_code, 101) << free << " bytes free: " << result.err;
    const std::map<std::string, std::string> after = FilesUnder(board);
    if (after.count("TOLVANE.JNL")) {
      // Only a complete journal may stay: the run committed, and the next
      // run finishes it.
      PosixFileSystem files;
      EXPECT_TRUE(ReadJournal(*files.Open((board / "TOLVANE.JNL").string(), OpenMode::kRead)))
          << free << " bytes free: an unfinished journal is left after " << result.err;
      continue;
    }
    for (const auto& [name, bytes] : after) {
      EXPECT_TRUE(name != "MOTLEY.NEW" && name.find(".$$$") == std::string::npos)
          << free << " bytes free: " << name << " is left after " << result.err;
    }
    if (after.at("MOTLEY.LOG") == log) {
      // Before the commit only the day counter's date is stored.
      std::map<std::string, std::string> left = after;
      left["SYSOP.DAT"] = before.at("SYSOP.DAT");
      EXPECT_TRUE(left == before) << free << " bytes free: the run failed before its commit "
                                  << "but left the board changed: " << result.err;
    }
  }
  EXPECT_GT(failures, 0) << "the disk never ran full";
}

TEST(BoardSafetyProgramTest, AClosedStandardOutputNeverLandsInABoardFile) {
  // The same jobs with stdout a file and with stdout closed: a board file
  // opened on descriptor 1 would take the screen's text.
  SafetyBoard written;
  SafetyBoard closed;
  for (const std::vector<std::string>& job : {std::vector<std::string>{"/S"}, {"/U"}}) {
    EXPECT_EQ(written.Run(job).exit_code, 0) << job[0];
    const ProgramResult result = closed.Run(job, "", Stdout::kClosed);
    EXPECT_EQ(result.exit_code, 0) << job[0] << ": " << result.err;
    EXPECT_EQ(result.err, "") << job[0];
  }
  EXPECT_EQ(*closed.Read("TOLVANE.DAT"), *written.Read("TOLVANE.DAT"));
  EXPECT_EQ(*closed.Read("MOTLEY.LOG"), kLog + kMarker);
  EXPECT_EQ(closed.Read("disp/top10.ANS"), written.Read("disp/top10.ANS"));
  EXPECT_EQ(closed.List(), written.List());
}

uint32_t ModeOf(const fs::path& path) { return StatOf(path).st_mode & 07777; }

TEST(BoardSafetyProgramTest, TheLockIsMadeForThoseWhoMayWriteTheBoard) {
  struct Case {
    const char* what;
    fs::perms directory;
    std::optional<uint32_t> old_lock;  // the mode of a lock an older run left
    uint32_t lock;
  };
  const fs::perms owner = fs::perms::owner_all;
  const fs::perms group = owner | fs::perms::group_all;
  for (const Case& c : {Case{"a new lock", owner, std::nullopt, 0600},
                        Case{"in a group's board", group, std::nullopt, 0660},
                        Case{"an older world-readable lock", owner, 0644, 0600},
                        Case{"an older lock for all", group, 0666, 0660},
                        Case{"a narrower lock stays", group, 0600, 0600}}) {
    SafetyBoard board;
    fs::permissions(board.path(), c.directory);
    if (c.old_lock) {
      board.Write("TOLVANE.LCK", "");
      ASSERT_EQ(chmod((board.path() / "TOLVANE.LCK").c_str(), *c.old_lock), 0);
    }
    const ino_t inode = c.old_lock ? StatOf(board.path() / "TOLVANE.LCK").st_ino : 0;
    const ProgramResult result = board.Run({"/U"});
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.err;
    EXPECT_EQ(ModeOf(board.path() / "TOLVANE.LCK"), c.lock) << c.what;
    if (c.old_lock) {
      EXPECT_EQ(StatOf(board.path() / "TOLVANE.LCK").st_ino, inode) << c.what << " was replaced";
    }
  }
}

TEST(BoardSafetyProgramTest, NoOtherUserCanHoldTheBoardsLock) {
  if (!RunsAsRoot()) GTEST_SKIP() << "running as another user needs root";
  SafetyBoard board;
  fs::permissions(board.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  ASSERT_EQ(board.Run({"/U"}).exit_code, 0);
  const std::string lock = (board.path() / "TOLVANE.LCK").string();
  const std::string command = "setpriv --reuid=" + std::to_string(kOtherUser) +
                              " --regid=" + std::to_string(kOtherUser) +
                              " --clear-groups flock -n " + lock + " true 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0) << "another user took the lock";
}

TEST(BoardSafetyProgramTest, TwoSpellingsOfOneBoardFileStopEveryJobWithNothingChanged) {
  struct Case {
    const char* second;  // beside MOTLEY.LOG or TOLVANE.DAT
    const char* report;
  };
  const std::string rest =
      " are one board file to Tolvane, which reads names ignoring letter case, but 2 files here; "
      "keep one of them, nothing was changed\n";
  for (const Case& c : {Case{"Motley.Log", "MOTLEY.LOG and Motley.Log"},
                        Case{"Tolvane.Dat", "TOLVANE.DAT and Tolvane.Dat"}}) {
    for (const std::vector<std::string>& job :
         {std::vector<std::string>{"/U"}, {"/R"}, {"/S"}, {"/E"}, {"--export", "csv"}}) {
      SafetyBoard board;
      board.Write(c.second, std::string(c.second)[0] == 'M' ? kLog : kFreshPostCounts);
      const std::map<std::string, std::string> before = FilesUnder(board.path());
      const ProgramResult result = board.Run(job);
      EXPECT_EQ(result.exit_code, 13) << c.second << " " << job[0];
      EXPECT_EQ(result.err, "tolvane: " + std::string(c.report) + rest) << job[0];
      EXPECT_EQ(FilesUnder(board.path()), before) << c.second << " " << job[0];
      EXPECT_FALSE(board.Exists("TOLVANE.LCK")) << job[0];
    }
  }
}

TEST(BoardSafetyProgramTest, AHardLinkedBoardFileChangesInPlaceButIsNeverReplaced) {
  const std::string rest =
      " has 2 hard links; it would be written anew under this name alone and the other names "
      "would keep the old file, so the run stopped before writing it (keep one name, remove the "
      "others)\n";
  SafetyBoard board;
  board.Write("MOTLEY.LOG", "OLD\r\n" + kMarker + kLog);
  fs::create_hard_link(board.path() / "MOTLEY.LOG", board.path() / "door.log");
  fs::create_hard_link(board.path() / "TOLVANE.DAT", board.path() / "totals.dat");
  // The marker's move and the counts are changed in place: both names see them.
  const ProgramResult update = board.Run({"/U"});
  ASSERT_EQ(update.exit_code, 0) << update.err;
  EXPECT_EQ(*board.Read("door.log"), "OLD\r\n" + kLog + kMarker);
  EXPECT_NE(*board.Read("totals.dat"), kFreshPostCounts);
  EXPECT_EQ(*board.Read("totals.dat"), *board.Read("TOLVANE.DAT"));

  struct Case {
    std::vector<std::string> job;
    const char* name;
  };
  board.Write("MOTLEY.LOG", kLog);  // unmarked: it is written anew
  for (const Case& c :
       {Case{{"/S"}, "Tolvane.Dat"}, Case{{"/R"}, "TOLVANE.DAT"}, Case{{"/U"}, "MOTLEY.LOG"}}) {
    const std::string log = *board.Read("MOTLEY.LOG");
    const std::string totals = *board.Read("TOLVANE.DAT");
    const ProgramResult result = board.Run(c.job);
    EXPECT_EQ(result.exit_code, 13) << c.job[0];
    EXPECT_EQ(result.err, "tolvane: " + std::string(c.name) + rest);
    EXPECT_EQ(*board.Read("MOTLEY.LOG"), log) << c.job[0];
    EXPECT_EQ(*board.Read("door.log"), log) << c.job[0];
    EXPECT_EQ(*board.Read("TOLVANE.DAT"), totals) << c.job[0];
    EXPECT_EQ(*board.Read("totals.dat"), totals) << c.job[0];
    EXPECT_FALSE(board.Exists("history")) << c.job[0];
    EXPECT_FALSE(board.Exists("MOTLEY.NEW")) << c.job[0];
  }
}

// The log gets a second name while the run goes on (here right before
// the run first opens it): the look for hard links ahead of the rename
// must see it, whatever the run looked at before.
TEST(BoardSafetyProgramTest, ALogHardLinkedDuringTheRunIsNeverReplaced) {
  SafetyBoard board;
  board.Write("MOTLEY.LOG", kLog);  // unmarked: it is written anew
  board.Write("swap", kLog);
  fs::create_hard_link(board.path() / "swap", board.path() / "door.log");
  const std::string totals = *board.Read("TOLVANE.DAT");
  const std::vector<std::string> wrapper =
      SwappingBefore(board.path() / "MOTLEY.LOG", board.path() / "swap");
  const ProgramResult result = RunTolvane(board.path(), {"/U"}, "", Stdout::kFile, wrapper);
  EXPECT_EQ(result.exit_code, 13) << result.err;
  EXPECT_NE(result.err.find("MOTLEY.LOG has 2 hard links"), std::string::npos) << result.err;
  EXPECT_EQ(StatOf(board.path() / "MOTLEY.LOG").st_ino, StatOf(board.path() / "door.log").st_ino);
  EXPECT_EQ(*board.Read("door.log"), kLog);
  EXPECT_EQ(*board.Read("TOLVANE.DAT"), totals);
  EXPECT_FALSE(board.Exists("MOTLEY.NEW"));
}

// The log becomes a link while the run goes on (right before the run
// first opens it): the log is still written anew where the link leads,
// and the link stays.
TEST(BoardSafetyProgramTest, ALogLinkedDuringTheRunIsWrittenAnewWhereTheLinkLeads) {
  SafetyBoard board;
  TempBoard door;
  door.Write("MOTLEY.LOG", kLog);  // unmarked: it is written anew
  board.Write("MOTLEY.LOG", kLog);
  fs::create_symlink(door.path() / "MOTLEY.LOG", board.path() / "swap");
  const std::vector<std::string> wrapper =
      SwappingBefore(board.path() / "MOTLEY.LOG", board.path() / "swap");
  const ProgramResult result = RunTolvane(board.path(), {"/U"}, "", Stdout::kFile, wrapper);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(board.path() / "MOTLEY.LOG"));
  EXPECT_EQ(*door.Read("MOTLEY.LOG"), kLog + kMarker);
  EXPECT_EQ(door.List(), std::vector<std::string>{"MOTLEY.LOG"});
  EXPECT_EQ(*board.Read("swap"), kLog);
}

// TOLVANE.DAT gets a second name while the run goes on (right before the
// job opens it): each job that writes it anew must see it, whatever the
// run looked at before, and stop before the history copy.
TEST(BoardSafetyProgramTest, TotalsHardLinkedDuringTheRunAreNeverReplaced) {
  struct Case {
    std::vector<std::string> job;
    const char* name;
    bool due_reset;  // the job is a daily /U whose reset is due
  };
  for (const Case& c : {Case{{"/S"}, "Tolvane.Dat", false}, Case{{"/R"}, "TOLVANE.DAT", false},
                        Case{{"/U"}, "TOLVANE.DAT", true}}) {
    SafetyBoard board;
    ASSERT_EQ(board.Run({"/U"}).exit_code, 0);  // totals that hold posts
    const std::string totals = *board.Read("TOLVANE.DAT");
    ASSERT_NE(totals, kFreshPostCounts);
    board.Write("swap", totals);
    fs::create_hard_link(board.path() / "swap", board.path() / "totals.dat");
    if (c.due_reset) {
      SettingsRecord settings = SettingsRecord::Decode(*board.Read("SYSOP.DAT"));
      settings.reset_days = 1;
      settings.day_counter = 1;
      settings.last_run_date.set("01/01/1990");
      board.Write("SYSOP.DAT", settings.Encode());
    }
    board.Write("MOTLEY.LOG", kLog);
    const std::vector<std::string> wrapper =
        SwappingBefore(board.path() / "TOLVANE.DAT", board.path() / "swap");
    const ProgramResult result = RunTolvane(board.path(), c.job, "", Stdout::kFile, wrapper);
    EXPECT_EQ(result.exit_code, 13) << c.job[0] << result.err;
    EXPECT_NE(result.err.find(std::string(c.name) + " has 2 hard links"), std::string::npos)
        << c.job[0] << result.err;
    EXPECT_EQ(StatOf(board.path() / "TOLVANE.DAT").st_ino,
              StatOf(board.path() / "totals.dat").st_ino)
        << c.job[0];
    EXPECT_EQ(*board.Read("totals.dat"), totals) << c.job[0];
    EXPECT_FALSE(board.Exists("history")) << c.job[0];
  }
}

TEST(BoardSafetyProgramTest, DisplayNamesThatCanNeverBePublishedStopBeforeAnyChange) {
  struct Case {
    std::string name;
    std::string why;  // "" when it is published
  };
  const std::string longest = std::string(247, 'a') + ".ANS";  // 251 bytes, 255 with .$$$
  for (const Case& c :
       {Case{std::string("top10\0../../x.ANS", 17), "it holds a NUL byte"},
        Case{"a" + longest,
             "the name of its scratch file would have 256 bytes, more than the 255 a name may "
             "have here"},
        Case{longest, ""}}) {
    SafetyBoard board;
    board.Write("SYSOP.DAT", DisplaySettings(".ANS", c.name, "disp"));
    const std::string settings = *board.Read("SYSOP.DAT");
    const ProgramResult result = board.Run({"/U"});
    if (c.why.empty()) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_TRUE(board.Exists("disp/" + c.name));
      continue;
    }
    EXPECT_EQ(result.exit_code, 13);
    EXPECT_EQ(result.err, "tolvane: the display file name in SYSOP.DAT cannot be published here (" +
                              c.why + ")\n");
    EXPECT_EQ(*board.Read("SYSOP.DAT"), settings);
    EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
    EXPECT_EQ(*board.Read("TOLVANE.DAT"), kFreshPostCounts);
    EXPECT_EQ(board.List(), (std::vector<std::string>{"DOOR.CTL", "MOTLEY.LOG", "SYSOP.DAT",
                                                      "TOLVANE.DAT", "TOLVANE.LCK", "disp",
                                                      "top10.ans", "top10.asc", "top10.bbs"}));
  }
}

}  // namespace
}  // namespace tolvane
