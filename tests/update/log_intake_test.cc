// The log's marker states: what is harvested, what the log holds after
// the commit, and whether the log kept its file (the marker moved in
// place) or was replaced.
#include "update/log_intake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_stop.h"
#include "store/poster_record.h"
#include "support/fake_file_system.h"
#include "support/program_stop_of.h"
#include "update/poster_index.h"
#include "update/update_commit.h"
#include "update_board.h"

namespace tolvane {
namespace {

// "D<n>" CR LF, built piece by piece: GCC 12 warns falsely (-Wrestrict) on
// "D" + std::string.
std::string DoorLine(int n) {
  std::string text(1, 'D');
  text += std::to_string(n);
  text += "\r\n";
  return text;
}

// Keeps the harvested lines; walks back over none.
struct CollectedLines : HarvestSink {
  std::vector<std::string> lines;
  bool TakePreceding(std::string_view) override { return false; }
  // Copies the line, so the result does not depend on how long the view stays valid.
  void TakeLine(std::string_view line) override { lines.emplace_back(line); }
};

struct LogSteps {
  std::vector<std::string> harvested;
  std::string log;
  size_t replacements = 0;  // renames onto the log
  std::vector<std::string> files;
};

// The log steps of a run, in the run's order, on a board holding LOG.
LogSteps RunLogSteps(FakeFileSystem& fs, const std::string* door_line = nullptr) {
  // Follows the order the log needs: open, harvest, settle the poster index, commit. The commit
  // takes both the log and the marker move that Harvest returned.
  LogIntake intake(fs);
  LogSteps steps;
  EXPECT_TRUE(intake.OpenForHarvest());
  CollectedLines collected;
  const HarvestedLog harvested = intake.Harvest(collected);
  steps.harvested = collected.lines;
  // The line arrives after Harvest has settled what is new and before CommitUpdate moves the
  // marker. It must therefore survive the commit without being counted in this run.
  if (door_line) fs.Create("MOTLEY.LOG", *fs.Read("MOTLEY.LOG") + *door_line);
  // Only the sentinel record is present, so the commit has no posters to store and the log's own
  // steps stand alone.
  IndexedPostCounts posters_file(Sentinel());
  PosterIndex& posters = posters_file.index;
  posters.Settle();
  CommitUpdate(fs, posters, harvested.log, harvested.move);
  steps.log = *fs.Read("MOTLEY.LOG");
  // Counts the renames recorded by the file system, so the figure speaks for a single run only
  // when fs is fresh, as in the overload below.
  steps.replacements = fs.renamed.size();
  steps.files = fs.List();
  return steps;
}

LogSteps RunLogSteps(const std::string& log) {
  FakeFileSystem fs;
  fs.Create("MOTLEY.LOG", log);
  return RunLogSteps(fs);
}

TEST(LogIntakeTest, MarkerStates) {
  const std::string long_line(300, 'x');
  const std::string cut_line(255, 'x');
  struct Case {
    const char* what;
    // A hex escape takes in every hex digit behind it, so text directly after \xAF must not begin
    // with 0-9, A-F or a-f. A log that contains a NUL needs an explicit length, or the string
    // would end there.
    std::string log;
    std::vector<std::string> harvested;
    std::string after;
    size_t replacements;
  };
  // The marker moves in place when the new log holds the same bytes in another order: in "three
  // new lines" the 3 marker bytes change places with the 12 bytes of N1 to N3, and the size stays
  // 18. A replacement is expected when bytes must be added, dropped or altered: no marker yet, a
  // second marker, a marker not ended by a plain CR LF, a line over 255 characters, or bare CR
  // line ends. Text without its LF, and text from 0x1A on, is not harvested and ends up behind the
  // marker.
  const std::vector<Case> cases = {
      {"unmarked: all of it is new", "A\r\nB\r\n", {"A", "B"}, "A\r\nB\r\n\xAF\r\n", 1},
      {"empty log", "", {}, "\xAF\r\n", 1},
      {"marker last: nothing new, nothing written", "A\r\n\xAF\r\n", {}, "A\r\n\xAF\r\n", 0},
      {"three new lines: the marker moves in place",
       "O\r\n\xAF\r\nN1\r\nN2\r\nN3\r\n",
       {"N1", "N2", "N3"},
       "O\r\nN1\r\nN2\r\nN3\r\n\xAF\r\n",
       0},
      {"two markers: the second is dropped and nobody's line",
       "O\r\n\xAF\r\nN1\r\n\xAF \r\nN2\r\n",
       {"N1", "N2"},
       "O\r\nN1\r\nN2\r\n\xAF\r\n",
       1},
      {"a line of 300 characters is cut",
       "\xAF\r\n" + long_line + "\r\n",
       {cut_line},
       cut_line + "\r\n\xAF\r\n",
       1},
      {"a long line in front of the marker is cut too",
       long_line + "\r\n\xAF\r\nN\r\n",
       {"N"},
       cut_line + "\r\nN\r\n\xAF\r\n",
       1},
      {"a marker with blanks behind it is a marker",
       "O\r\n\xAF  \r\nN\r\n",
       {"N"},
       "O\r\nN\r\n\xAF\r\n",
       1},
      {"a caller's handle that begins with the marker character is a line",
       "\xAFSHADOW\xAE\r\n\xAF\r\n\xAFx\r\nposting\r\n",
       {"\xAFx", "posting"},
       "\xAFSHADOW\xAE\r\n\xAFx\r\nposting\r\n\xAF\r\n",
       0},
      {"an unmarked log that begins with such a handle",
       "\xAFSHADOW\xAE\r\nposting\r\n",
       {"\xAFSHADOW\xAE", "posting"},
       "\xAFSHADOW\xAE\r\nposting\r\n\xAF\r\n",
       1},
      {"an incomplete last line stays behind the marker",
       "O\r\n\xAF\r\nN1\r\nN2",
       {"N1"},
       "O\r\nN1\r\n\xAF\r\nN2",
       0},
      {"a last line whose LF may be on the way stays",
       "\xAF\r\nN1\r\nN2\r",
       {"N1"},
       "N1\r\n\xAF\r\nN2\r",
       0},
      {"LF-only lines keep their line ends: the marker moves over them in place",
       "O\n\xAF\r\nN1\nN2\n",
       {"N1", "N2"},
       "O\nN1\nN2\n\xAF\r\n",
       0},
      {"CR LF and LF lines mixed, in place too",
       "O\r\n\xAF\r\nN1\nN2\r\n",
       {"N1", "N2"},
       "O\r\nN1\nN2\r\n\xAF\r\n",
       0},
      {"a marker ended by LF alone: written anew once, CR LF",
       "O\n\xAF\nN1\nN2\n",
       {"N1", "N2"},
       "O\r\nN1\r\nN2\r\n\xAF\r\n",
       1},
      {"an LF-only line of 300 characters is cut: written anew",
       "\xAF\r\n" + long_line + "\n",
       {cut_line},
       cut_line + "\r\n\xAF\r\n",
       1},
      {"bare CR line ends", "\xAF\rN1\rN2\r\n", {"N1", "N2"}, "N1\r\nN2\r\n\xAF\r\n", 1},
      {"0x1A ends the text; the bytes from it on stay",
       "\xAF\r\nN1\r\n\x1AN2\r\n",
       {"N1"},
       "N1\r\n\xAF\r\n\x1AN2\r\n",
       0},
      {"unmarked with an incomplete last line", "A\r\nB", {"A"}, "A\r\n\xAF\r\nB", 1},
      {"NUL and high bytes pass",
       std::string("\xAF\r\n\0x\xFF\r\n", 8),
       {std::string("\0x\xFF", 3)},
       std::string("\0x\xFF\r\n\xAF\r\n", 8),
       0},
      {"a marker that lost its line end", "A\r\n\xAF", {}, "A\r\n\xAF\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogSteps steps = RunLogSteps(c.log);
    EXPECT_EQ(steps.harvested, c.harvested);
    EXPECT_EQ(steps.log, c.after);
    // Tells the two ways apart where the resulting log alone could not: a door that has the log
    // open keeps writing to the same file only if this is 0.
    EXPECT_EQ(steps.replacements, c.replacements);
    EXPECT_EQ(steps.files, std::vector<std::string>{"MOTLEY.LOG"})
        << "no journal or scratch file is left";
  }
}

TEST(LogIntakeTest, AMissingLogIsLeftToTheHarvest) {
  FakeFileSystem fs;
  LogIntake intake(fs);
  EXPECT_FALSE(intake.OpenForHarvest());
  // A missing log must not be created by the attempt to open it.
  EXPECT_TRUE(fs.List().empty());
}

TEST(LogIntakeTest, ALogThatCannotBeWrittenStopsBeforeTheCommit) {
  FakeFileSystem fs;
  const std::string log = "\xAF\r\nANN\r\n";
  fs.Create("MOTLEY.LOG", log);
  LogIntake intake(fs);
  ASSERT_TRUE(intake.OpenForHarvest());
  // The log is open for reading already: the open that fails is for writing.
  fs.FailNext(FakeFileSystem::Op::kOpen, "MOTLEY.LOG", 5);
  CollectedLines collected;
  // Harvest itself opens the log for writing, so the failure shows before CommitUpdate could have
  // written anything.
  EXPECT_EQ(StopOf([&] { intake.Harvest(collected); }).report(),
            "Runtime error 5 at opening MOTLEY.LOG.")
      << "the log must be writable for the marker to move";
  EXPECT_EQ(*fs.Read("MOTLEY.LOG"), log);
  EXPECT_EQ(fs.List(), std::vector<std::string>{"MOTLEY.LOG"})
      << "no journal: nothing was committed";
}

TEST(LogIntakeTest, ADoorHoldingTheLogOpenLosesNothing) {
  // A door on DOS ends its lines with CR LF, one on Linux with LF alone.
  for (const std::string end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end.size() == 1 ? "LF" : "CR LF");
    FakeFileSystem fs;
    // The marker ends in CR LF even in the LF round, because a marker ended by LF alone would have
    // the log replaced and leave the door with the old file. The lower-case name checks that the
    // log keeps its spelling.
    fs.Create("motley.log", "O" + end + "\xAF\r\nN1" + end);
    std::unique_ptr<File> door = fs.Open("MOTLEY.LOG", OpenMode::kReadWrite);
    // The door's position stays right because the move keeps the size. In the LF round the log has
    // 8 bytes before and after it, so a write at 8 lands directly behind the marker.
    uint64_t door_position = door->Size();
    LogSteps first = RunLogSteps(fs);
    EXPECT_EQ(first.log, "O" + end + "N1" + end + "\xAF\r\n");
    EXPECT_EQ(fs.Spelling("MOTLEY.LOG"), "motley.log");
    door->WriteAt(door_position, "N2" + end);  // at its own position, in its own file
    // Only N2 lies behind the marker now; N1 harvested again would mean posts counted twice.
    LogSteps second = RunLogSteps(fs);
    EXPECT_EQ(second.harvested, std::vector<std::string>{"N2"});
    EXPECT_EQ(second.log, "O" + end + "N1" + end + "N2" + end + "\xAF\r\n");
  }
}

TEST(LogIntakeTest, LinesArrivingAfterTheHarvestStayBehindTheMarker) {
  FakeFileSystem fs;
  fs.Create("MOTLEY.LOG", "\xAF\r\nN1\r\n");
  const std::string late = "LATE\r\n";
  LogSteps in_place = RunLogSteps(fs, &late);
  EXPECT_EQ(in_place.log, "N1\r\n\xAF\r\nLATE\r\n");

  // The LF-only marker forces a replacement, so the late line has to be copied into the new file
  // rather than merely left where it is.
  fs.Create("MOTLEY.LOG", "\xAF\nN1\n");  // needs the new log
  LogSteps replaced = RunLogSteps(fs, &late);
  EXPECT_EQ(replaced.harvested, std::vector<std::string>{"N1"});
  EXPECT_EQ(replaced.log, "N1\r\n\xAF\r\nLATE\r\n");
}

TEST(LogIntakeTest, LinesWrittenWhileTheLogIsReplacedAreCarriedOver) {
  FakeFileSystem disk;
  HookedFileSystem fs(disk);
  disk.Create("MOTLEY.LOG", "A\nB\n");  // unmarked and LF-only: replaced twice
  // The door works on the inner disk, so its own writes do not call the hooks and cannot set off
  // further door lines.
  std::unique_ptr<File> door = disk.Open("MOTLEY.LOG", OpenMode::kReadWrite);
  int line = 0;
  fs.before = [&](Change change, const std::string& name) {
    // The door appends to the file it has open, before each sync and
    // rename of the scratch: once while it is written, once between
    // the last copy and the rename.
    if ((change == Change::kSync || change == Change::kRename) && name == "MOTLEY.NEW") {
      door->WriteAt(door->Size(), DoorLine(++line));
    }
  };
  // Once the scratch has taken the log's name, the door opens the log again, as its old handle
  // belongs to the replaced file. Later lines then go to the new log.
  fs.after = [&](Change change, const std::string& name) {
    if (change == Change::kRename && name == "MOTLEY.NEW")
      door = disk.Open("MOTLEY.LOG", OpenMode::kReadWrite);
  };
  LogIntake intake(fs);
  CollectedLines collected;
  const HarvestedLog harvested = intake.Harvest(collected);
  IndexedPostCounts posters_file(Sentinel());
  PosterIndex& posters = posters_file.index;
  posters.Settle();
  CommitUpdate(fs, posters, harvested.log, harvested.move);
  const std::string log = *disk.Read("MOTLEY.LOG");
  for (int n = 1; n <= line; ++n) {
    // The search includes CR LF, so "D1" is not taken as found inside "D10".
    const std::string door_line = DoorLine(n);
    EXPECT_NE(log.find(door_line), std::string::npos) << door_line << " is lost: " << log;
  }
  // Without this check the test would pass with no door line written at all, since the loop above
  // would have nothing to look for.
  EXPECT_GE(line, 2);
}

TEST(LogIntakeTest, ADaysMarkerMoveIsOneWrite) {
  // No kill can then fall between the lines and the marker, which would
  // leave the harvest's last bytes twice in the log.
  FakeFileSystem disk;
  HookedFileSystem fs(disk);
  std::string log = "\xAF\r\n";
  // Large enough that a move copied in smaller pieces would show up as several writes.
  for (int n = 0; n < 20000; ++n) log += DoorLine(n);  // about 140 KiB
  disk.Create("MOTLEY.LOG", log);
  int log_writes = 0;
  // Set before the harvest, so a write to the log at any point from Harvest to the end of the
  // commit is counted. Writes to other files, such as the journal, are left out by the name.
  fs.before = [&](Change change, const std::string& name) {
    if (change == Change::kWrite && name == "MOTLEY.LOG") ++log_writes;
  };
  LogIntake intake(fs);
  CollectedLines collected;
  const HarvestedLog harvested = intake.Harvest(collected);
  // The count of writes below only has meaning for a move in place; a replacement would write to
  // the scratch file instead.
  ASSERT_EQ(harvested.move.kind, MarkerMove::Kind::kInPlace);
  IndexedPostCounts posters_file(Sentinel());
  posters_file.index.Settle();
  CommitUpdate(fs, posters_file.index, harvested.log, harvested.move);
  // The first 3 bytes are the old marker; the rest of the log must follow unchanged, with the
  // marker now at its end.
  EXPECT_EQ(*disk.Read("MOTLEY.LOG"), log.substr(3) + "\xAF\r\n");
  EXPECT_EQ(log_writes, 1);
}

}  // namespace
}  // namespace tolvane
