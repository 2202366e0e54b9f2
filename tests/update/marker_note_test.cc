// The note of where the marker was left: a daily run takes the marker
// from it only when the log has merely grown, and every other change of
// the log, of the note or of the run dates sends it back to the whole
// log, with a result byte for byte that of a run without a note.
#include "update/marker_note.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "update/log_intake.h"
#include "update/update_recovery.h"
#include "update_board.h"

namespace tolvane {
namespace {

using Files = std::map<std::string, std::string>;

// Every file but the note, whose inode differs from board to board.
Files BoardFiles(const FakeFileSystem& disk) {
  Files files;
  for (const std::string& name : disk.List()) {
    if (name != kMarkerNoteName) files[name] = *disk.Read(name);
  }
  return files;
}

// A day of the door: a caller's name line and actions, about 40 bytes a
// line, so that a log of a few hundred lines reaches past both checked
// pieces of 4 KiB.
std::string Visits(const std::string& tag, int callers) {
  std::string lines;
  for (int i = 0; i < callers; ++i) {
    const std::string name = "CALLER " + std::to_string(i % 17) + tag;
    lines += name + " 3/6/1997 10:15pm\r\nposting a message 3/6/1997\r\nread a message\r\n";
  }
  return lines;
}

const std::string kHarvested = Visits("", 200);  // about 16 KiB in front of the marker
const std::string kNewDay = Visits(" NEW", 5);

// A board whose first run has counted kHarvested and noted its marker,
// with half a line of the door's behind the marker.
void CountFirstDay(UpdateBoard& board) {
  board.disk.Create("MOTLEY.LOG", kHarvested + "LATE CAL");
  ASSERT_TRUE(board.Run().returned);
}

// Whether the next run would take the marker from the note.
bool FoundByNote(UpdateBoard& board) {
  std::optional<MarkerNote> note = ReadMarkerNote(board.files);
  if (note && !NoteStillServes(*note, DayNumber(board.clock.Today()))) note.reset();
  return LogIntake(board.files, note).found_by_note();
}

std::string With(std::string bytes, size_t at, const std::string& put) {
  return bytes.replace(at, put.size(), put);
}

TEST(MarkerNoteTest, EveryChangeTheNoteCanSeeSendsTheRunToTheWholeLog) {
  const size_t marker = kHarvested.size();
  const auto edit_log = [](std::function<std::string(const std::string&)> change) {
    return [change](UpdateBoard& board) {
      board.disk.Create("MOTLEY.LOG", change(board.Read("MOTLEY.LOG")));
    };
  };
  struct Case {
    const char* what;
    std::function<void(UpdateBoard&)> change;
    bool found_by_note;
  };
  const std::vector<Case> cases = {
      {"nothing new", [](UpdateBoard&) {}, true},
      {"appended, the half line finished",
       edit_log([](const std::string& log) { return log + "LER 3/7/1997\r\nreply\r\n" + kNewDay; }),
       true},
      {"cut behind the marker",
       edit_log([&](const std::string& log) { return log.substr(0, marker + 3); }), false},
      {"cut in front of the marker",
       edit_log([&](const std::string& log) { return log.substr(0, marker - 40) + kNewDay; }),
       false},
      {"replaced by a copy",
       [](UpdateBoard& board) {
         const std::string log = board.Read("MOTLEY.LOG") + kNewDay;
         board.disk.TryRemove("MOTLEY.LOG");
         board.disk.Create("MOTLEY.LOG", log);
       },
       false},
      {"a line put in at the start", edit_log([](const std::string& log) {
         std::string early = "EARLY 3/1/1997\r\n";
         return early.append(log).append(kNewDay);
       }),
       false},
      {"a line taken out in the middle",
       edit_log([](const std::string& log) { return log.substr(0, 6000) + log.substr(6042); }),
       false},
      {"the first 4 KiB edited, same size",
       edit_log([](const std::string& log) { return With(log, 100, "X") + kNewDay; }), false},
      {"the 4 KiB in front of the marker edited, same size",
       edit_log([&](const std::string& log) { return With(log, marker - 100, "X") + kNewDay; }),
       false},
      {"a second marker put in front", edit_log([](const std::string& log) {
         return log.substr(0, 8000) + "\xAF\r\n" + log.substr(8000) + kNewDay;
       }),
       false},
      {"the marker itself edited",
       edit_log([&](const std::string& log) { return With(log, marker, "x") + kNewDay; }), false},
      {"the note damaged",
       [](UpdateBoard& board) {
         board.disk.Create(kMarkerNoteName, With(board.Read(kMarkerNoteName), 30, "\x01"));
       },
       false},
      {"a note of another format",
       [](UpdateBoard& board) { board.disk.Create(kMarkerNoteName, "TOLVMRK0"); }, false},
      {"a link under the note's name",
       [](UpdateBoard& board) {
         board.disk.Create("elsewhere", board.Read(kMarkerNoteName));
         board.disk.TryRemove(kMarkerNoteName);
         board.disk.MakeLink(kMarkerNoteName, "elsewhere");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpdateBoard noted;
    CountFirstDay(noted);
    c.change(noted);
    UpdateBoard whole;
    CountFirstDay(whole);
    c.change(whole);
    whole.disk.TryRemove(kMarkerNoteName);
    EXPECT_EQ(FoundByNote(noted), c.found_by_note);
    ASSERT_TRUE(noted.Run().returned);
    ASSERT_TRUE(whole.Run().returned);
    EXPECT_EQ(BoardFiles(noted.disk), BoardFiles(whole.disk));
    // Each run leaves a note the next run can use, whatever it found.
    EXPECT_TRUE(FoundByNote(noted));
    EXPECT_TRUE(FoundByNote(whole));
  }
}

// The change the note cannot see: an edit of the harvested part that
// keeps the size and misses the checked bytes. Made into a marker line,
// it would make a full read count again the lines between the two
// markers; the fast run does not see it, and the full read at the latest
// on the seventh run date does.
TEST(MarkerNoteTest, AnEditOutsideTheCheckedBytesWaitsForTheWeeklyFullRead) {
  UpdateBoard board;
  CountFirstDay(board);
  const std::string log = board.Read("MOTLEY.LOG");
  const size_t line = log.find("\r\n", 8000) + 2;
  const size_t end = log.find("\r\n", line);
  // A marker line of the same length (built by append: GCC 12 warns
  // falsely, -Wrestrict, on "..." + std::string).
  std::string marker_line(1, '\xAF');
  marker_line.append(end - line - 1, ' ');
  board.disk.Create("MOTLEY.LOG", With(log, line, marker_line) + kNewDay);
  EXPECT_TRUE(FoundByNote(board));
  for (int day = 8; day <= 13; ++day) {
    board.clock.today = Date{1997, 3, day};
    EXPECT_TRUE(FoundByNote(board)) << "day " << day;
    ASSERT_TRUE(board.Run().returned);
    ASSERT_TRUE(board.Run().returned);  // a second run on one date is no new run date
  }
  board.clock.today = Date{1997, 3, 14};
  EXPECT_FALSE(FoundByNote(board)) << "the seventh run date after the full read reads it all";
}

TEST(MarkerNoteTest, ItsBytesAreItsOwn) {
  MarkerNote note{7, 8, 9000, 8000, 0x11223344, 0x55667788, DayNumber({1997, 3, 7}), 3};
  const std::string bytes = EncodeMarkerNote(note);
  EXPECT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes.substr(0, 8), "TOLVMRK1");
  EXPECT_EQ(DecodeMarkerNote(bytes), note);
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string damaged = bytes;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
    EXPECT_FALSE(DecodeMarkerNote(damaged)) << "byte " << i;
  }
  EXPECT_FALSE(DecodeMarkerNote(bytes.substr(0, 63)));
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  EXPECT_EQ(DayNumber({1997, 3, 7}), 9927);
}

// A stop at any change of a run that found its marker from the note, the
// note's own writes among them, then the recovery and a run over what the
// door appended: the board is the one a run without stops leaves.
TEST(MarkerNoteTest, AStopAtAnyChangeOfANotedRunCountsEveryLineOnce) {
  const auto prepared = [](UpdateBoard& board) {
    CountFirstDay(board);
    board.disk.Create("MOTLEY.LOG", board.Read("MOTLEY.LOG") + "LER\r\nreply\r\n" + kNewDay);
  };
  UpdateBoard undisturbed;
  prepared(undisturbed);
  ASSERT_TRUE(FoundByNote(undisturbed));
  ASSERT_TRUE(undisturbed.Run().returned);
  undisturbed.disk.Create("MOTLEY.LOG", undisturbed.Read("MOTLEY.LOG") + Visits(" LAST", 2));
  ASSERT_TRUE(undisturbed.Run().returned);
  const Files expected = BoardFiles(undisturbed.disk);
  for (int k = 0;; ++k) {
    SCOPED_TRACE("stop at change " + std::to_string(k));
    UpdateBoard board;
    prepared(board);
    int n = 0;
    board.files.before = [&](Change, const std::string&) {
      if (n++ == k) throw PowerLoss{};
    };
    bool stopped = false;
    try {
      board.Run();
    } catch (const PowerLoss&) {
      stopped = true;
    }
    board.files.before = nullptr;
    if (!stopped) break;
    const bool journal = board.disk.Read("TOLVANE.JNL").has_value();
    RecoverUnfinishedUpdate(board.files);
    if (journal) {
      EXPECT_FALSE(board.disk.Read(kMarkerNoteName)) << "recovery keeps the note";
    }
    board.disk.Create("MOTLEY.LOG", board.Read("MOTLEY.LOG") + Visits(" LAST", 2));
    ASSERT_TRUE(board.Run().returned);
    ASSERT_EQ(BoardFiles(board.disk), expected);
    EXPECT_TRUE(FoundByNote(board));
  }
}

}  // namespace
}  // namespace tolvane
