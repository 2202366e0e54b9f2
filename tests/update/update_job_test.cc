// The update job on the fake board: the files it leaves byte for byte,
// its messages and stops, and the hand-over to the display chain.
#include "update/update_job.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "display/rank_posters.h"
#include "store/poster_record.h"
#include "store/settings_record.h"
#include "support/program_runner.h"
#include "update_board.h"

namespace tolvane {
namespace {

// Three bytes: 0xAF, CR, LF. In the log this line parts what has been counted from what is new,
// and a run moves it to the end: "OLD", marker, "ANN" becomes "OLD", "ANN", marker.
const std::string kMarker = "\xAF\r\n";
const std::string kSignOn = "No Multiplexer Detected\nCreating Display file... Please wait...\n";

// With both sides sorted, a comparison finds a surplus file as well as a missing one, whatever
// order List() gives.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(UpdateJobTest, HarvestsStripsCountsAndWritesTheTransferList) {
  UpdateBoard board;
  // OLD ONE stands before the marker and gets no record. A name line loses its date and time, so
  // "JOHN DOE 12/25/1996 10:15pm" is listed as JOHN DOE. His posting and reply lines count, the
  // read line does not, and the blank line does not end his session: 2.
  board.disk.Create("MOTLEY.LOG", "OLD ONE 1/2/1997\r\n" + kMarker +
                                      "JOHN DOE 12/25/1996 10:15pm\r\n"
                                      "posting a message 12/25/1996\r\n"
                                      "read a message\r\n"
                                      "\r\n"
                                      "reply to message\r\n"
                                      "JANE ROE 1/5/1997\r\n"
                                      "read a message\r\n");
  RunOutcome outcome = board.Run();
  EXPECT_TRUE(outcome.returned) << outcome.report;
  EXPECT_EQ(board.Read("Tolvane.Dat"), Record("JOHN DOE", 2) + Record("JANE ROE", 0) + Sentinel());
  // Two lines for a poster, name and count. The closing pair, an empty name and 0, follows the
  // last poster.
  EXPECT_EQ(board.Read("trans.fer"), "JOHN DOE\r\n2\r\nJANE ROE\r\n0\r\n\r\n0\r\n");
  EXPECT_EQ(board.Read("MOTLEY.LOG"),
            "OLD ONE 1/2/1997\r\nJOHN DOE 12/25/1996 10:15pm\r\nposting a message 12/25/1996\r\n"
            "read a message\r\n\r\nreply to message\r\nJANE ROE 1/5/1997\r\nread a message\r\n" +
                kMarker);
  EXPECT_EQ(ReadSettings(board.Read("SYSOP.DAT")).last_run_date, "3/7/1997");
  EXPECT_EQ(board.console.transcript(), kSignOn);
  // The full listing also proves that MOTLEY.NEW and TOLVANE.JNL, which a run may create, are gone
  // at the end.
  EXPECT_EQ(Sorted(board.disk.List()), Sorted({"DOOR.CTL", "SYSOP.DAT", "Tolvane.Dat", "MOTLEY.LOG",
                                               "TOLVANE.MRK", "trans.fer"}));
}

TEST(UpdateJobTest, AHandleThatBeginsWithTheMarkerCharacterIsACallerAndAMarkerIsNobody) {
  UpdateBoard board;
  // A line with text right after 0xAF is a handle; the bare 0xAF and the one followed by spaces
  // are markers, and both leave the log. SHADOW's 2 is "reply" plus "add": the second marker does
  // not end the session, and "posting" lies before the first. A hex escape takes in every hex
  // digit after it, so a handle starting with A to F would need the literal split.
  board.disk.Create("MOTLEY.LOG", "\xAFSHADOW\xAE\r\nposting\r\n" + kMarker +
                                      "\xAFSHADOW\xAE 3/7/1997\r\nreply\r\n\xAF  \r\nadd\r\n");
  ASSERT_TRUE(board.Run().returned);
  EXPECT_EQ(board.Read("Tolvane.Dat"), Record("\xAFSHADOW\xAE", 2) + Sentinel());
  EXPECT_EQ(board.Read("MOTLEY.LOG"),
            "\xAFSHADOW\xAE\r\nposting\r\n\xAFSHADOW\xAE 3/7/1997\r\nreply\r\nadd\r\n" + kMarker);
}

TEST(UpdateJobTest, ASecondRunWithNothingNewChangesNothing) {
  UpdateBoard board;
  // No marker at all: the whole log counts as new, from its first line.
  board.disk.Create("MOTLEY.LOG", "ANN\r\nposting\r\n");
  ASSERT_TRUE(board.Run().returned);
  const std::string dat = board.Read("Tolvane.Dat");
  const std::string log = board.Read("MOTLEY.LOG");
  EXPECT_EQ(dat, Record("ANN", 1) + Sentinel());
  // Stale text is put here so that the last check can tell a list written by the second run from
  // one left by the first.
  board.disk.Create("trans.fer", "stale");
  ASSERT_TRUE(board.Run().returned);
  EXPECT_EQ(board.Read("Tolvane.Dat"), dat);
  EXPECT_EQ(board.Read("MOTLEY.LOG"), log);
  EXPECT_EQ(board.Read("trans.fer"), "ANN\r\n1\r\n\r\n0\r\n");
}

// Binary mode keeps CR LF pairs and high bytes as they are, and the iterator skips no white space.
// A file that cannot be opened gives an empty string.
std::string ExampleFile(const std::string& name) {
  std::ifstream in(ExamplesDirectory() / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(UpdateJobTest, ACallerSplitByARunKeepsTheirPosts) {
  UpdateBoard board;
  board.disk.Create("MOTLEY.LOG", kMarker + "ANNA 3/7/1997\r\nposting\r\nBOB\r\n");
  ASSERT_TRUE(board.Run().returned);
  EXPECT_EQ(board.Read("Tolvane.Dat"), Record("ANNA", 1) + Record("BOB", 0) + Sentinel());
  // The door goes on writing BOB's session after the run.
  board.disk.Create("MOTLEY.LOG",
                    board.Read("MOTLEY.LOG") + "read a message\r\nreply\r\nadd a file\r\n");
  // BOB's name now lies before the marker and his new lines after it. "reply" and "add a file"
  // still go to his record, 0 + 2, and "read a message" adds nothing.
  ASSERT_TRUE(board.Run().returned);
  EXPECT_EQ(board.Read("Tolvane.Dat"), Record("ANNA", 1) + Record("BOB", 2) + Sentinel());
}

TEST(UpdateJobTest, HandsOverForExactlyDotBbsAndDotAns) {
  for (const std::string ext : {".BBS", ".ANS", ".bbs", ""}) {
    SCOPED_TRACE(ext);
    UpdateBoard board;
    board.disk.Create("SYSOP.DAT", SettingsBytes("", 0, 1, ext));
    board.disk.Create("MOTLEY.LOG", kMarker + "ANN\r\nposting\r\n");
    board.disk.MakeDirectory("disp");
    for (const char* name : {"top10.bbs", "top10.ans", "top10.asc"})
      board.disk.Create(name, ExampleFile(name));
    RunOutcome outcome = board.Run();
    const bool builds = ext == ".BBS" || ext == ".ANS";
    // A run that publishes does not come back: it ends in the display chain with exit code 0. One
    // that publishes nothing returns, with 13 and a report.
    EXPECT_EQ(outcome.returned, !builds);
    EXPECT_EQ(outcome.exit_code, builds ? 0 : 13) << outcome.report;
    EXPECT_EQ(outcome.report, builds ? "" : kNothingPublishedReport);
    if (builds) {
      EXPECT_EQ(board.disk.List("disp").size(), 2u) << "the display file and its ASCII duplicate";
      EXPECT_FALSE(board.disk.Read("trans.fer")) << "a run that publishes writes no transfer list";
      // The ANN line is sought in top10.bbs for ".ANS" too: the extension does not rename the
      // display file, whose name comes from the settings.
      EXPECT_NE(board.Read("disp/top10.bbs").find("ANN... 1"), std::string::npos);
      EXPECT_EQ(board.console.transcript().substr(board.console.transcript().size() - 8),
                "Done...\n");
    } else {
      EXPECT_EQ(board.Read("trans.fer"), "ANN\r\n1\r\n\r\n0\r\n");
      EXPECT_TRUE(board.disk.List("disp").empty());
    }
  }
}

// Swallows colours and text, so that the test can call RankPosters itself for the expected ranking
// without writing to the board's console.
struct NoKit : KitOutput {
  void SetForeground(int) override {}
  void Write(std::string_view) override {}
};

// The display files show the ranking of the whole list as the run leaves
// it, though the run hands the display chain only the posters it shows:
// ties by list order, excluded names, counts of 0, fewer posters than
// places, the day's posts on the first record of a name, new callers.
TEST(UpdateJobTest, TheTopTenIsTheRankingOfTheWholeList) {
  // The fixed seed makes a failing round repeat. The standard fixes the sequence of mt19937 but
  // not the results of its distributions, so plain remainders give the same boards with every
  // library.
  std::mt19937 random(1997);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int listed = static_cast<int>(random() % 40);
    std::string dat;
    std::vector<std::string> names;
    for (int i = 0; i < listed; ++i) {
      // Now and then a name listed twice: only its first record counts.
      const std::string name = !names.empty() && random() % 8 == 0
                                   ? names[random() % names.size()]
                                   : (random() % 5 == 0 ? "SYSOP " : "CALLER ") + std::to_string(i);
      names.push_back(name);
      // Six possible counts for up to 39 posters make ties and zeros common.
      dat += Record(name, static_cast<int16_t>(random() % 6));
    }
    // Half the rounds harvest a day: listed callers and new ones post.
    std::string log = kMarker;
    // Even rounds leave the log as a bare marker. Odd rounds add 30 lines, about one in three a
    // name. Posting lines may come before the first name, which needs no rule here because the
    // expected ranking starts from the totals the run wrote.
    for (int line = 0; round % 2 == 1 && line < 30; ++line) {
      if (random() % 3 == 0) {
        log += (names.empty() || random() % 4 == 0 ? "NEW " + std::to_string(random() % 5)
                                                   : names[random() % names.size()]) +
               "\r\n";
      } else {
        log += "posting a message\r\n";
      }
    }
    UpdateBoard board;
    board.disk.Create("Tolvane.Dat", dat + Sentinel());
    // The run reads the excluded names from SYSOP.DAT and RankPosters below gets the same list, so
    // both sides exclude by one setting.
    SettingsRecord settings = SettingsRecord::Decode(SettingsBytes("", 0, 1, ".BBS"));
    settings.excluded_names[0].set("SYSOP");
    board.disk.Create("SYSOP.DAT", settings.Encode());
    board.disk.Create("MOTLEY.LOG", log);
    board.disk.MakeDirectory("disp");
    for (const char* name : {"top10.bbs", "top10.ans", "top10.asc"})
      board.disk.Create(name, ExampleFile(name));
    // The exit code is checked and not the returned flag, since a publishing run ends by exiting.
    ASSERT_EQ(board.Run().exit_code, 0);
    // The totals as the run left them.
    std::vector<ListedPoster> totals;
    const std::string after = board.Read("Tolvane.Dat");
    // Steps record by record until one has its end flag set. The loop has no other bound, so it
    // depends on the sentinel the run leaves.
    for (size_t at = 0; after[at + PosterRecord::kEndFlagOffset] == 0; at += PosterRecord::kSize) {
      const PosterRecord record = PosterRecord::Decode(std::string_view(after).substr(at));
      totals.push_back({record.name.value(), record.post_count});
    }
    NoKit kit;
    FakeRandom dice;
    const std::string published = board.Read("disp/top10.asc");
    const std::vector<std::string> ranking =
        RankPosters(totals, settings.ExcludedNames(), kit, dice);
    // Each ranked line stands behind its place's number ("3."), in
    // whichever column the template has it (a name listed twice may be
    // ranked twice).
    for (size_t k = 0; k < ranking.size(); ++k) {
      // k counts from 0 and places from 1: ranking[2] is looked for behind "3.".
      const std::string place = std::to_string(k + 1) + ".";
      bool placed = false;
      for (size_t at = published.find(ranking[k]); at != std::string::npos && !placed;
           at = published.find(ranking[k], at + 1)) {
        // Walks back over the padding. In "3.  ANN... 4" the start moves from the A to just behind
        // the point, and the two characters before it are the "3." wanted. The size test comes
        // first, because start - place.size() would wrap round near the top of the file.
        size_t start = at;
        while (start > 0 && published[start - 1] == ' ') --start;
        placed =
            start >= place.size() && published.substr(start - place.size(), place.size()) == place;
      }
      EXPECT_TRUE(placed) << ranking[k] << " is not published at " << place;
    }
    // The other direction: a poster's name is in the file exactly when the ranking holds it, so an
    // excluded poster or one beyond the last place must not show. The dots belong to the search:
    // without them "CALLER 1" would also be found in "CALLER 12... 3".
    for (const ListedPoster& poster : totals) {
      const bool ranked = std::any_of(ranking.begin(), ranking.end(), [&](const std::string& l) {
        return l.starts_with(poster.name + "...");
      });
      EXPECT_EQ(published.find(poster.name + "...") != std::string::npos, ranked) << poster.name;
    }
  }
}

// The blocks follow a run's order: the control file, the marker for an unmarked log, the settings,
// the day counter, then totals and log. A stop leaves the steps before it done, and the checks on
// the log and on last_run_date show how far the run came.
TEST(UpdateJobTest, MissingFilesEndTheRunWhereTheyAreNeeded) {
  {
    UpdateBoard board;
    ASSERT_EQ(board.disk.TryRemove("DOOR.CTL"), 0);
    board.disk.Create("MOTLEY.LOG", "ANN\r\n");
    RunOutcome outcome = board.Run();
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(board.Read("MOTLEY.LOG"), "ANN\r\n") << "the kit stops before the log is marked";
  }
  {
    UpdateBoard board;
    ASSERT_EQ(board.disk.TryRemove("SYSOP.DAT"), 0);
    board.disk.Create("MOTLEY.LOG", "ANN\r\n");
    RunOutcome outcome = board.Run();
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.report, "Runtime error 2 at opening sysop.dat.");
    EXPECT_EQ(board.Read("MOTLEY.LOG"), kMarker + "ANN\r\n") << "the log is marked first";
  }
  {
    UpdateBoard board;
    // Here the file is there: opening succeeds and reading fails with 100, where a missing file
    // gives 2 at opening.
    board.disk.Create("SYSOP.DAT", std::string(1000, '\0'));
    RunOutcome outcome = board.Run();
    EXPECT_EQ(outcome.exit_code, 100);
    EXPECT_EQ(outcome.report, "Runtime error 100 at reading sysop.dat.");
  }
  {
    UpdateBoard board;
    ASSERT_EQ(board.disk.TryRemove("Tolvane.Dat"), 0);
    board.disk.Create("MOTLEY.LOG", "ANN\r\n");
    RunOutcome outcome = board.Run();
    EXPECT_FALSE(outcome.returned);
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.report,
              "tolvane: TOLVANE.DAT is missing: nothing was counted (tolvane /S sets it up)");
    EXPECT_EQ(board.speaker.tones, (std::vector<std::pair<int, int>>{{220, 200}}));
    EXPECT_EQ(board.console.transcript(),
              kSignOn + "\xAF TOLVANE.DAT missing, run Tolvane /S for setup\n");
    EXPECT_EQ(board.Read("MOTLEY.LOG"), kMarker + "ANN\r\n");
    EXPECT_EQ(ReadSettings(board.Read("SYSOP.DAT")).last_run_date, "3/7/1997")
        << "the day counter ran";
  }
  {
    // A post-count file that is there but fails to open is not "missing":
    // the sysop must not be told to run /S over it.
    UpdateBoard board;
    board.disk.Create("MOTLEY.LOG", kMarker + "ANN\r\nposting\r\n");
    const std::string totals = board.Read("Tolvane.Dat");
    // Makes the next open of this name fail with 5. The run passes that on as a runtime error,
    // without the tone that goes with a missing file.
    board.disk.FailNext(FakeFileSystem::Op::kOpen, "Tolvane.Dat", 5);
    RunOutcome outcome = board.Run();
    EXPECT_EQ(outcome.exit_code, 5);
    EXPECT_EQ(outcome.report, "Runtime error 5 at opening Tolvane.Dat.");
    EXPECT_TRUE(board.speaker.tones.empty());
    EXPECT_EQ(board.Read("MOTLEY.LOG"), kMarker + "ANN\r\nposting\r\n");
    EXPECT_EQ(board.Read("Tolvane.Dat"), totals);
  }
  {
    UpdateBoard board;
    RunOutcome outcome = board.Run();
    EXPECT_FALSE(outcome.returned);
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.report, "tolvane: MOTLEY.LOG is missing: nothing was counted");
    EXPECT_EQ(board.console.transcript(), kSignOn + "error finding MOTLEY.LOG\n");
    EXPECT_EQ(ReadSettings(board.Read("SYSOP.DAT")).last_run_date, "3/7/1997");
    EXPECT_FALSE(board.disk.Read("trans.fer"));
  }
}

TEST(UpdateJobTest, BadPostCountFilesStopWithoutLosingLogLines) {
  const std::string log = "OLD\r\n" + kMarker + "NEW ONE\r\nposting\r\n";
  {
    UpdateBoard board;
    board.disk.Create("Tolvane.Dat", Record("ANN", 3));  // no sentinel
    board.disk.Create("MOTLEY.LOG", log);
    RunOutcome outcome = board.Run();
    EXPECT_EQ(outcome.exit_code, 100);
    EXPECT_EQ(outcome.report, "Runtime error 100 at reading Tolvane.Dat.");
    EXPECT_EQ(board.Read("Tolvane.Dat"), Record("ANN", 3));
    // Totals and marker move together: as no count was stored, the marker stays in front of NEW
    // ONE, where the next run finds the lines again.
    EXPECT_EQ(board.Read("MOTLEY.LOG"), log) << "nothing harvested is lost";
    EXPECT_FALSE(board.disk.Read("trans.fer"));
    // Once the file is set up again, the same lines are counted.
    board.disk.Create("Tolvane.Dat", Record("ANN", 3) + Sentinel());
    ASSERT_TRUE(board.Run().returned);
    EXPECT_EQ(board.Read("Tolvane.Dat"), Record("ANN", 3) + Record("NEW ONE", 1) + Sentinel());
  }
  {
    UpdateBoard board;
    // Reading ends at the sentinel, so the 100 bytes behind it raise no error. With records of 259
    // bytes the file goes from 2 * 259 + 100 = 618 bytes to 3 * 259 = 777, and the new sentinel
    // covers the part record.
    const std::string part(100, '\x55');
    board.disk.Create("Tolvane.Dat", Record("ANN", 3) + Sentinel() + part);
    board.disk.Create("MOTLEY.LOG", log);
    ASSERT_TRUE(board.Run().returned);
    EXPECT_EQ(board.Read("Tolvane.Dat"), Record("ANN", 3) + Record("NEW ONE", 1) + Sentinel())
        << "the list grows over the part record";
  }
}

TEST(UpdateJobTest, ADueResetEmptiesTheTotalsBeforeThisRunCounts) {
  UpdateBoard board;
  // The last run is dated a day earlier and the reset falls due. BOB's 4 goes to 0 and this run's
  // posting makes it 1; counted first and reset afterwards, he would end at 0. ANN stays listed
  // with 0.
  board.disk.Create("SYSOP.DAT", SettingsBytes("3/6/1997", 1, 1));
  board.disk.Create("Tolvane.Dat", Record("ANN", 9) + Record("BOB", 4) + Sentinel());
  board.disk.Create("MOTLEY.LOG", kMarker + "BOB\r\nposting\r\n");
  ASSERT_TRUE(board.Run().returned);
  EXPECT_EQ(board.Read("Tolvane.Dat"), Record("ANN", 0) + Record("BOB", 1) + Sentinel());
  // The copy holds the totals from before the reset, without BOB's new posting. Its name has the
  // run's date with the year first and two digits for month and day: 3/7/1997 gives 1997-03-07.
  EXPECT_EQ(board.Read("history/TOLVANE-1997-03-07.DAT"),
            Record("ANN", 9) + Record("BOB", 4) + Sentinel())
      << "the period's totals are kept";
  EXPECT_EQ(board.console.transcript(), kSignOn + "Reseting User Stats\n\xB2\xB2\xB2\nDone...\n");
  SettingsFields settings = ReadSettings(board.Read("SYSOP.DAT"));
  EXPECT_EQ(settings.day_counter, 1);
  EXPECT_EQ(settings.last_run_date, "3/7/1997");
}

TEST(UpdateJobTest, ScratchFilesOfOlderRunsAreGone) {
  UpdateBoard board;
  board.disk.Create("MOTLEY.LOG", kMarker);
  for (const char* name : {"tolvane.log", "TEMP1.LOG", "motley.tmp", "copi.txt", "MOTLEY.NEW"})
    board.disk.Create(name, "x");
  ASSERT_TRUE(board.Run().returned);
  // motley.tmp and copi.txt may hold the only copy of a log that an old
  // run was replacing when it stopped: they stay.
  EXPECT_EQ(Sorted(board.disk.List()),
            Sorted({"DOOR.CTL", "SYSOP.DAT", "Tolvane.Dat", "MOTLEY.LOG", "TOLVANE.MRK",
                    "trans.fer", "motley.tmp", "copi.txt"}));
}

// The log as the door keeps it: another user's file, read-only, or a link
// to a file elsewhere. Marked with new lines, the marker moves in place;
// unmarked, the log is written anew.
TEST(UpdateJobTest, TheLogKeepsItsOwnerAndModeAndALinkStays) {
  const std::string marked = "OLD\r\n" + kMarker + "ANN\r\nposting\r\n";
  const std::string unmarked = "ANN\r\nposting\r\n";
  const std::string harvested = "OLD\r\nANN\r\nposting\r\n" + kMarker;
  for (const std::string& log : {marked, unmarked}) {
    UpdateBoard board;
    // Runs as root over a log that belongs to user 2000: a log written anew would belong to root
    // unless the run gives it back to its owner.
    board.disk.run_user = 0;
    board.disk.Create("MOTLEY.LOG", log);
    board.disk.SetOwner("MOTLEY.LOG", 2000, 2000);
    board.disk.SetMode("MOTLEY.LOG", 0600);
    ASSERT_TRUE(board.Run().returned);
    EXPECT_EQ(board.Read("MOTLEY.LOG"), log == marked ? harvested : unmarked + kMarker);
    const FileFacts facts = *board.disk.Facts("MOTLEY.LOG", false);
    EXPECT_EQ(facts.owner, 2000u);
    EXPECT_EQ(facts.group, 2000u);
    EXPECT_EQ(facts.mode, 0600u);
    EXPECT_TRUE(board.files.TakeNotices().empty());
  }
  for (const std::string& log : {marked, unmarked}) {
    UpdateBoard board;
    board.disk.Create("MOTLEY.LOG", log);
    // run_user is not set to 0 in this loop, as mode bits do not hold back root. The open fails
    // with 5 for both logs before a total changes, and neither a new log nor a journal is left.
    board.disk.SetMode("MOTLEY.LOG", 0444);
    const std::string totals = board.Read("Tolvane.Dat");
    const RunOutcome outcome = board.Run();
    EXPECT_EQ(outcome.report, "Runtime error 5 at opening MOTLEY.LOG.") << log;
    EXPECT_EQ(board.Read("MOTLEY.LOG"), log);
    EXPECT_EQ(board.Read("Tolvane.Dat"), totals);
    EXPECT_FALSE(board.disk.Exists("MOTLEY.NEW"));
    EXPECT_FALSE(board.disk.Exists("TOLVANE.JNL"));
  }
  for (const std::string& log : {marked, unmarked}) {
    UpdateBoard board;
    board.disk.MakeDirectory("/door");
    board.disk.Create("/door/motley.log", log);
    board.disk.MakeLink("MOTLEY.LOG", "/door/motley.log");
    ASSERT_TRUE(board.Run().returned);
    // The new content reaches the target in both cases. The link does not turn into a plain file,
    // and no scratch file is left beside the target.
    EXPECT_EQ(board.Read("/door/motley.log"), log == marked ? harvested : unmarked + kMarker);
    EXPECT_TRUE(board.disk.Facts("MOTLEY.LOG", false)->is_link);
    EXPECT_EQ(board.disk.List("/door"), std::vector<std::string>{"motley.log"});
    EXPECT_EQ(board.Read("Tolvane.Dat"), Record("ANN", 1) + Sentinel());
  }
}

TEST(UpdateJobTest, ARootRunLeavesALogLinkOfAnotherUserAlone) {
  UpdateBoard board;
  board.disk.run_user = 0;
  board.disk.MakeDirectory("/door");
  board.disk.Create("/door/motley.log", "ANN\r\nposting\r\n");
  // The third argument makes user 2000 the owner of the link itself, which is what the refusal
  // goes by. The stop comes before the log is marked or the day counter stored.
  board.disk.MakeLink("MOTLEY.LOG", "/door/motley.log", 2000);
  const std::string settings = board.Read("SYSOP.DAT");
  const RunOutcome outcome = board.Run();
  EXPECT_EQ(outcome.exit_code, 5);
  EXPECT_EQ(outcome.report,
            "Runtime error 5 at opening Motley.Log (a link of user 2000; a run as root follows "
            "only links of root or of the directory's owner).");
  EXPECT_EQ(board.Read("/door/motley.log"), "ANN\r\nposting\r\n");
  EXPECT_EQ(board.Read("SYSOP.DAT"), settings);
}

TEST(UpdateJobTest, ADisplayNameThatWouldReplaceABoardFileStopsBeforeAnyChange) {
  struct Case {
    const char* ext;
    const char* file_name;
    const char* display_dir;
    const char* refused;  // the board file named in the report; "" when published
  };
  // Directory and file name are joined and judged by where they lead, with case ignored:
  // "../top10.ans" in "disp" comes back to the board's own template, and "sysop.dat" in "DISP\\.."
  // to SYSOP.DAT. The same top10.ans inside "disp" is let through, and so is hello1.ans, which is
  // no file of the board.
  const Case cases[] = {
      {".BBS", "top10.BBS", "", "top10.bbs"},
      {".BBS", "TOP10.bbs", ".", "top10.bbs"},
      {".ANS", "./top10.ans", "", "top10.ans"},
      {".ANS", "../top10.ans", "disp", "top10.ans"},
      {".ANS", "Tolvane.Dat", "", "TOLVANE.DAT"},  // a hand-edited SYSOP.DAT
      {".ANS", "sysop.dat", "DISP\\..", "SYSOP.DAT"},
      {".ANS", "tolvane.jnl", "", "TOLVANE.JNL"},  // not there yet: by its name
      {".ANS", "History", "", "history"},
      {".BBS", "motley.log", "/door", "MOTLEY.LOG"},  // where the log's link leads
      {".ANS", "hello1.ans", "", ""},
      {".ANS", "top10.ans", "disp", ""},
      {".bbs", "top10.bbs", "", ""},  // no display type: nothing is published
  };
  for (const Case& c : cases) {
    UpdateBoard board;
    board.disk.MakeDirectory("disp");
    board.disk.MakeDirectory("/door");
    board.disk.Create("/door/MOTLEY.LOG", "ANN\r\nposting\r\n");
    board.disk.MakeLink("MOTLEY.LOG", "/door/MOTLEY.LOG");
    for (const char* name : {"top10.bbs", "top10.ans", "top10.asc"}) {
      board.disk.Create(name, std::string(17, '\n'));
    }
    SettingsRecord settings;
    settings.display_ext.set(c.ext);
    settings.display_file_name.set(c.file_name);
    settings.display_dir.set(c.display_dir);
    board.disk.Create("SYSOP.DAT", settings.Encode());
    const std::string totals = board.Read("Tolvane.Dat");
    const RunOutcome outcome = board.Run();
    if (!*c.refused) {
      // An accepted name need only avoid code 5; whether it is published is not judged here.
      EXPECT_NE(outcome.exit_code, 5) << c.file_name << ": " << outcome.report;
      continue;
    }
    EXPECT_EQ(outcome.exit_code, 5) << c.file_name;
    EXPECT_NE(outcome.report.find(std::string("(it would replace ") + c.refused +
                                  ", a file of the board;"),
              std::string::npos)
        << c.file_name << ": " << outcome.report;
    EXPECT_TRUE(board.Read("SYSOP.DAT") == settings.Encode()) << c.file_name;
    EXPECT_TRUE(board.Read("Tolvane.Dat") == totals) << c.file_name;
    EXPECT_EQ(board.Read("MOTLEY.LOG"), "ANN\r\nposting\r\n") << "not even marked";
    EXPECT_EQ(board.Read("top10.bbs"), std::string(17, '\n'));
  }
}

// A store of SYSOP.DAT that lands while the run counts (a configuration
// program of an older build, or a hand edit) changes nothing of what the
// run publishes: the run publishes with the record it loaded and checked.
TEST(UpdateJobTest, AStoreThatLandsMidRunDoesNotChangeWhatIsPublished) {
  UpdateBoard board;
  board.disk.MakeDirectory("disp");
  for (const char* name : {"top10.bbs", "top10.ans", "top10.asc"}) {
    board.disk.Create(name, ExampleFile(name));
  }
  board.disk.Create("MOTLEY.LOG", kMarker + "ANN\r\nposting\r\n");
  SettingsRecord checked;
  checked.display_ext.set(".ANS");
  checked.display_file_name.set("top10.ANS");
  checked.display_dir.set("disp");
  board.disk.Create("SYSOP.DAT", checked.Encode());
  SettingsRecord landing = checked;
  landing.display_file_name.set("TOLVANE.DAT");  // the guard would refuse it
  landing.display_dir.set("");
  int stores = 0;
  board.files.before = [&](Change change, const std::string& name) {
    // Creating the journal marks the moment: the settings are loaded and checked by then, the
    // totals not yet written. The counter lets the store land once.
    if (stores == 0 && change == Change::kCreate && name.find("JNL") != std::string::npos) {
      board.disk.Create("SYSOP.DAT", landing.Encode());
      ++stores;
    }
  };
  const RunOutcome outcome = board.Run();
  // Without this check the test would pass idly if the hook never fired, for instance after a
  // change of the journal's name.
  ASSERT_EQ(stores, 1) << "the store landed";
  EXPECT_EQ(outcome.exit_code, 0) << outcome.report;
  EXPECT_EQ(board.Read("Tolvane.Dat"), Record("ANN", 1) + Sentinel()) << "the totals stay";
  EXPECT_NE(board.Read("disp/top10.ANS").find("ANN... 1"), std::string::npos);
}

TEST(UpdateJobTest, ARunThatFailsLeavesNoScratchFileOfItsOwn) {
  struct Case {
    FakeFileSystem::Op op;
    const char* name;
    int error;
    bool committed;  // the failure comes after the commit point
  };
  const std::string log = "ANN\r\nposting\r\n";  // unmarked: written anew
  // The first four rows fail before the commit point, so log and totals keep their bytes. The last
  // two fail on the transfer list, which is written as trans.fer.$$$ and then renamed: counts and
  // marker stand although the exit code is an error. With a marked log MOTLEY.NEW would not be
  // written, and the first two failures would not fire.
  for (const Case& c : {Case{FakeFileSystem::Op::kWrite, "MOTLEY.NEW", 101, false},
                        Case{FakeFileSystem::Op::kSync, "MOTLEY.NEW", 101, false},
                        Case{FakeFileSystem::Op::kWrite, "TOLVANE.JNL", 101, false},
                        Case{FakeFileSystem::Op::kSync, "TOLVANE.JNL", 101, false},
                        Case{FakeFileSystem::Op::kWrite, "trans.fer.$$$", 101, true},
                        Case{FakeFileSystem::Op::kRename, "trans.fer.$$$", 5, true}}) {
    UpdateBoard board;
    board.disk.Create("MOTLEY.LOG", log);
    const std::string totals = board.Read("Tolvane.Dat");
    board.disk.FailNext(c.op, c.name, c.error);
    const RunOutcome outcome = board.Run();
    EXPECT_EQ(outcome.exit_code, c.error) << c.name;
    std::vector<std::string> left = {"DOOR.CTL", "SYSOP.DAT", "Tolvane.Dat", "MOTLEY.LOG"};
    // A run that committed has noted where it left the marker.
    if (c.committed) left.push_back("TOLVANE.MRK");
    EXPECT_EQ(Sorted(board.disk.List()), Sorted(left)) << c.name << ": " << outcome.report;
    EXPECT_EQ(board.Read("MOTLEY.LOG"), c.committed ? log + kMarker : log) << c.name;
    EXPECT_EQ(board.Read("Tolvane.Dat") == totals, !c.committed) << c.name;
  }
}

}  // namespace
}  // namespace tolvane
