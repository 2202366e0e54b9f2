// A run as root takes on the board directory's owner's rights in the
// order trusted programs use, checks that root cannot come back, and
// stops on every failure before any board file is opened; a board of
// root's that others may write is refused; of what root left on a board,
// only what the owner's run cannot use stops it.
#include "app/board_rights.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_stop.h"
#include "support/fake_file_system.h"
#include "support/fake_run_identity.h"
#include "support/other_user.h"
#include "support/program_stop_of.h"

namespace tolvane {
namespace {

// Only the four facts set here matter to these tests; the rest keep the defaults of FileFacts.
// MODE holds the permission bits in octal, the sticky bit included (01777).
FileFacts Directory(uint32_t owner, uint32_t group, uint32_t mode) {
  FileFacts facts;
  facts.is_directory = true;
  facts.owner = owner;
  facts.group = group;
  facts.mode = mode;
  return facts;
}

// Each test gets a fresh fixture, and a test that tries several failures calls Restart between
// them.
class BoardRightsTest : public ::testing::Test {
 protected:
  BoardRightsTest() { Restart(); }
  // Root, on a board of the user nobody's.
  void Restart() {
    // Assigning a whole new identity also clears the recorded calls and the failure switches, so
    // nothing of one case leaks into the next. files_ is not reset.
    identity_ = FakeRunIdentity();
    identity_.accounts[kOtherUser] = {"nobody", kOtherUser, kOtherUser};
    identity_.directory = Directory(kOtherUser, kOtherUser, 0755);
  }
  // The line of the stop, or "" when the run went on.
  std::string StopLine() {
    // StopOf reports exit code -1 when nothing was thrown. A refusal must carry code 5, so a stop
    // with another code fails the test even if its line matches.
    const ProgramStop stop = StopOf([&] { TakeBoardRights(identity_, files_); });
    if (stop.exit_code() == -1) return "";
    EXPECT_EQ(stop.exit_code(), 5);
    return stop.report();
  }

  FakeRunIdentity identity_;
  FakeFileSystem files_;
};

TEST_F(BoardRightsTest, ARootRunBecomesTheBoardsOwnerAndCannotGoBack) {
  EXPECT_EQ(TakeBoardRights(identity_, files_), BoardRights::kBoardOwner);
  // The groups go first because a process that has given up root may no longer change them. The
  // last call is a probe: setuid 0 must fail, and the fake records it although it does.
  EXPECT_EQ(identity_.calls, (std::vector<std::string>{"initgroups nobody 65534", "setgid 65534",
                                                       "setuid 65534", "setuid 0"}));
  EXPECT_TRUE(identity_.users.AllAre(kOtherUser));
  EXPECT_TRUE(identity_.groups.AllAre(kOtherUser));
}

TEST_F(BoardRightsTest, RunsThatAreNotRootOrOnRootsBoardKeepTheirRights) {
  // Real, effective and saved user. The board still belongs to nobody here, so a run that is not
  // root keeps its rights on another user's board too.
  identity_.users = {1000, 1000, 1000};
  EXPECT_EQ(TakeBoardRights(identity_, files_), BoardRights::kOwn);
  identity_.users = {0, 0, 0};
  // 0775 passes with group 0, since the group's write bit then serves root's own group. With group
  // 100 the modes must lack that bit.
  for (const FileFacts& board : {Directory(0, 0, 0755), Directory(0, 0, 0775),
                                 Directory(0, 100, 0755), Directory(0, 100, 01755)}) {
    identity_.directory = board;
    EXPECT_EQ(TakeBoardRights(identity_, files_), BoardRights::kRoot) << std::oct << board.mode;
  }
  EXPECT_EQ(identity_.calls, std::vector<std::string>{});
}

TEST_F(BoardRightsTest, ARootBoardThatOthersMayWriteIsRefused) {
  // Either write bit is enough: 0757 opens the board to others alone, 0775 and 01770 to group 100.
  // The sticky bit in 01777 and 01770 does not excuse it.
  for (const FileFacts& board :
       {Directory(0, 0, 0777), Directory(0, 0, 01777), Directory(0, 100, 0775),
        Directory(0, 100, 01770), Directory(0, 0, 0757)}) {
    identity_.directory = board;
    EXPECT_EQ(StopLine(),
              "tolvane: /board can be written by other users; a run as root refuses it (give the "
              "board to the door's user, or run as that user)")
        << std::oct << board.mode;
  }
  EXPECT_EQ(identity_.calls, std::vector<std::string>{});
}

TEST_F(BoardRightsTest, EveryFailureStopsAndNamesTheOwner) {
  const std::string failed =
      "tolvane: a run as root could not take on the rights of user 65534, the board directory's "
      "owner (";
  const std::string stopped = "); it stopped before opening any board file";
  for (const std::string step : {"initgroups", "setgid", "setuid"}) {
    Restart();
    identity_.failing = {step};
    EXPECT_EQ(StopLine(), failed + step + " failed" + stopped);
    // The recorded calls carry their arguments ("setgid 65534"), so only the front is compared.
    // The failed step must be the last one recorded.
    EXPECT_EQ(identity_.calls.back().substr(0, step.size()), step) << "a step after the failure";
  }
  Restart();
  // Here no step reports a failure; only reading the IDs back shows that one was not changed.
  identity_.keeps_saved_user = true;
  EXPECT_EQ(StopLine(), failed + "a real, effective or saved ID is not the owner's" + stopped);
  Restart();
  // The closing setuid 0 succeeds in this case, which must stop the run.
  identity_.root_comes_back = true;
  EXPECT_EQ(StopLine(), failed + "root could be taken back" + stopped);
}

TEST_F(BoardRightsTest, AnOwnerWithoutAnAccountStopsTheRun) {
  identity_.directory = Directory(54321, 54321, 0755);
  EXPECT_EQ(StopLine(),
            "tolvane: the board directory belongs to user 54321, who has no entry in the user "
            "database; a run as root works only with the rights of the board's owner, so it "
            "stopped before opening any board file");
  // The account is looked up before the first change of rights, so no call is recorded.
  EXPECT_EQ(identity_.calls, std::vector<std::string>{});
}

TEST(RootsLeftoversTest, OnlyRootsFilesThatTheRunCannotUseStopIt) {
  struct Case {
    const char* what;
    uint32_t owner;
    uint32_t mode;
    bool link;
    bool stops;
  };
  // User 65534 falls under the last octal digit of root's lock: 4 in 0644 lets it read but not
  // write, which stops the run, while 6 in 0666 lets it do both. A link is passed over here;
  // locking refuses it with its own message.
  for (const Case& c : {Case{"root's lock, readable by all", 0, 0644, false, true},
                        Case{"root's lock, writable by all", 0, 0666, false, false},
                        Case{"the owner's lock", kOtherUser, 0600, false, false},
                        Case{"root's link at the lock", 0, 0777, true, false}}) {
    FakeFileSystem files;
    files.run_user = kOtherUser;
    files.run_group = kOtherUser;
    files.Create("target", "");
    if (c.link) {
      files.MakeLink("TOLVANE.LCK", "target", c.owner);
    } else {
      files.Create("TOLVANE.LCK", "");
      files.SetOwner("TOLVANE.LCK", c.owner, c.owner);
      files.SetMode("TOLVANE.LCK", c.mode);
    }
    // The board must belong to someone other than root for root's files to count as left behind.
    files.SetOwner(".", kOtherUser, kOtherUser);
    const ProgramStop stop = StopOf([&] { RefuseWhatRootLeft(files); });
    if (!c.stops) {
      EXPECT_EQ(stop.exit_code(), -1) << c.what << ": " << stop.report();
      continue;
    }
    EXPECT_EQ(stop.exit_code(), 5) << c.what;
    EXPECT_EQ(stop.report(),
              "tolvane: TOLVANE.LCK belongs to root, and this run (user 65534) cannot use it: an "
              "earlier run as root left it. Give the board back to its owner once with chown -R "
              "65534:65534 /board and run again; nothing was changed");
  }
  // On root's own board nothing was left behind: the run's own opens
  // report what it may not use, with no chown advice that changes nothing.
  {
    FakeFileSystem files;
    files.run_user = kOtherUser;
    files.run_group = kOtherUser;
    files.Create("TOLVANE.LCK", "");
    files.SetOwner("TOLVANE.LCK", 0, 0);
    // The same unusable lock as in the first case above, so the directory's owner alone makes the
    // difference.
    files.SetMode("TOLVANE.LCK", 0644);
    files.SetOwner(".", 0, 0);
    EXPECT_EQ(StopOf([&] { RefuseWhatRootLeft(files); }).exit_code(), -1);
  }
  // A run as root uses whatever root left.
  FakeFileSystem files;
  files.run_user = 0;
  files.Create("TOLVANE.LCK", "");
  files.SetOwner("TOLVANE.LCK", 0, 0);
  EXPECT_EQ(StopOf([&] { RefuseWhatRootLeft(files); }).exit_code(), -1);
}

}  // namespace
}  // namespace tolvane
