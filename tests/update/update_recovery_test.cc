// Stops at every change a run makes (before it, after it, and in the
// middle of a write), with the title door appending between runs: the
// runs that follow must end with the very files one undisturbed run over
// all the lines gives, so every posting action is counted exactly once,
// and no stop may leave MOTLEY.LOG without one of its lines.
#include "update/update_recovery.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/coding.h"
#include "platform/program_stop.h"
#include "platform/text_file.h"
#include "update/checksum.h"
#include "update/update_journal.h"
#include "update_board.h"

namespace tolvane {
namespace {

// Three bytes long, which the offsets in the journal tests rely on: with "OLD\r\n" in front, the
// marker sits at 5 and the lines behind it begin at 8.
const std::string kMarker = "\xAF\r\n";

// One board and the log text that reaches it in up to three pieces. The undisturbed run sees log +
// batch_b + batch_c at once, so the pieces must join to the same bytes that the stopped runs are
// fed.
struct Scenario {
  const char* what;
  std::string settings;
  std::string dat;
  std::string log;      // before the first run
  std::string batch_b;  // appended by the door after the first stop
  std::string batch_c;  // after the second stop
};

// The order matters: two tests below take element 0 and need a scenario whose run writes a
// journal.
std::vector<Scenario> Scenarios() {
  // STALE lies behind the sentinel, in the fourth record of the file, so its bytes take part in
  // the comparison although the list has ended before it.
  const std::string dat = Record("ANN", 5) + Record("BOB", 2) + Sentinel() + Record("STALE", 1);
  const std::string b = "BOB 3/7/1997\r\nposting\r\nposting\r\nDEE\r\n";
  const std::string c = "ANN\r\nadd a file\r\n";
  return {
      {"marker moved in place", SettingsBytes("3/6/1997", 7, 3), dat,
       "OLD\r\n" + kMarker + "ANN 3/7/1997\r\nposting\r\nCAL\r\nreply\r\nread\r\n", b, c},
      {"log written anew", SettingsBytes("3/6/1997", 7, 3), dat,
       "OLD\n\xAF\nANN\nposting\n" + std::string(300, 'L') + "\n", b, c},
      {"unmarked log, first run", SettingsBytes("", 7, 1), Sentinel(), "ANN\r\nposting\r\nBOB\r\n",
       b, c},
      {"reset due", SettingsBytes("3/6/1997", 1, 1), dat, kMarker + "BOB\r\nposting\r\n", b, c},
      {"the door finishes a line", SettingsBytes("3/6/1997", 0, 1), dat,
       kMarker + "ANN\r\nposting\r\nBO", "B\r\nposting\r\n", ""},
  };
}

using Files = std::map<std::string, std::string>;

// The marker's note names the log's inode, which differs between boards
// whose logs were replaced at different moments; its own tests check it.
Files AllFiles(const FakeFileSystem& disk) {
  // Leftovers count too: a journal or scratch file that one board still has and the other lacks
  // makes the maps differ, so the comparison also checks the cleaning up.
  Files files;
  for (const std::string& name : disk.List()) {
    if (name != "TOLVANE.MRK") files[name] = *disk.Read(name);
  }
  return files;
}

// The stop tests build a new board for each stop, because a stopped run leaves its changes on the
// disk.
std::unique_ptr<UpdateBoard> MakeBoard(const Scenario& s, const std::string& log) {
  auto board = std::make_unique<UpdateBoard>();
  board->disk.Create("SYSOP.DAT", s.settings);
  board->disk.Create("Tolvane.Dat", s.dat);
  board->disk.Create("MOTLEY.LOG", log);
  return board;
}

// Writes straight to the disk and not through board.files, so the door's own change is not counted
// among the changes at which RunWithStop can stop.
void Append(UpdateBoard& board, const std::string& lines) {
  board.disk.Create("MOTLEY.LOG", board.Read("MOTLEY.LOG") + lines);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one.
Files Undisturbed(const Scenario& s) {
  auto board = MakeBoard(s, s.log + s.batch_b + s.batch_c);
  EXPECT_TRUE(board->Run().returned);
  return AllFiles(board->disk);
}

// A write alone can be torn. With kTorn, a stop that falls on any other kind of change happens
// before it, as with kBefore.
enum class Stop { kBefore, kAfter, kTorn };

// Runs the board with a stop at change number K; false when the run got
// through without reaching it.
bool RunWithStop(UpdateBoard& board, int k, Stop stop) {
  // Counts the changes from 0, so k = 0 stops at the first one. A run of N changes is stopped by k
  // = 0 to N - 1 and gets through with k = N.
  int n = 0;
  bool stop_after = false;
  board.files.before = [&](Change change, const std::string&) {
    if (n++ != k) return;
    // Throwing here would prevent the change. The flag lets it happen, and the after hook then
    // throws once it is done.
    if (stop == Stop::kAfter) {
      stop_after = true;
    } else if (stop == Stop::kTorn && change == Change::kWrite) {
      // The hook returns normally so that the write begins; the stop has to come from within the
      // write itself.
      board.files.tear_this_write = true;
    } else {
      throw PowerLoss{};
    }
  };
  board.files.after = [&](Change, const std::string&) {
    if (stop_after) throw PowerLoss{};
  };
  bool stopped = false;
  try {
    RunOutcome outcome = board.Run();
    // A run that gets past all its changes must also succeed. Without this check a run that ended
    // early with an error would look like one that has no change number k.
    EXPECT_TRUE(outcome.returned) << outcome.report;
  } catch (const PowerLoss&) {
    stopped = true;
  }
  // Both hooks hold references to this function's locals and the board lives on for its next run,
  // so they must be gone before the return, whether the run stopped or not.
  board.files.before = nullptr;
  board.files.after = nullptr;
  board.files.tear_this_write = false;
  return stopped;
}

// The log's lines other than marker lines, as the text rules read them.
std::vector<std::string> Lines(const std::string& bytes) {
  FakeFileSystem fs;
  fs.Create("x", bytes);
  auto file = fs.Open("x", OpenMode::kRead);
  TextReader reader(*file);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    // The comparison is with a char literal because 0xAF as an int is 175, which a signed char
    // cannot equal. Empty lines are kept.
    if (line.empty() || line[0] != '\xAF') lines.push_back(line);
  }
  return lines;
}

TEST(UpdateRecoveryTest, AStopAtAnyChangeCountsEveryLineOnce) {
  for (const Scenario& s : Scenarios()) {
    const Files expected = Undisturbed(s);
    for (Stop stop : {Stop::kBefore, Stop::kAfter, Stop::kTorn}) {
      // No upper bound is needed: the loop ends at the first k that the run does not reach, so
      // changes added to the update later are covered without touching the test.
      for (int k = 0;; ++k) {
        SCOPED_TRACE(std::string(s.what) + ", stop at change " + std::to_string(k) + " mode " +
                     std::to_string(static_cast<int>(stop)));
        auto board = MakeBoard(s, s.log);
        if (!RunWithStop(*board, k, stop)) break;
        // Recovery is called by itself here, so the log can be checked before the door appends and
        // before the next run harvests anything.
        RecoverUnfinishedUpdate(board->files);
        EXPECT_EQ(Lines(board->Read("MOTLEY.LOG")), Lines(s.log))
            << "a stop lost or added a log line";
        // Both batches come at once, as there is one stop in this test. The next run has to count
        // them together with whatever the stopped run left uncounted.
        Append(*board, s.batch_b + s.batch_c);
        ASSERT_TRUE(board->Run().returned);
        ASSERT_EQ(AllFiles(board->disk), expected);
      }
    }
  }
}

// Three runs for each pair of stops: the first stops before change `first`, the second, which
// starts by mending that, is torn at change `second`, and the third must finish. Between them the
// door appends batch_b and then batch_c.
TEST(UpdateRecoveryTest, AStopWhileTheStopIsBeingMendedIsMendedToo) {
  for (const Scenario& s : Scenarios()) {
    const Files expected = Undisturbed(s);
    for (int first = 0;; ++first) {
      bool first_stopped = true;
      for (int second = 0;; ++second) {
        SCOPED_TRACE(std::string(s.what) + ", stops at changes " + std::to_string(first) + " and " +
                     std::to_string(second));
        auto board = MakeBoard(s, s.log);
        if (!RunWithStop(*board, first, Stop::kBefore)) {
          // The break leaves the inner loop alone; the flag carries the news to the outer loop
          // that the first run has no change with this number.
          first_stopped = false;
          break;
        }
        Append(*board, s.batch_b);
        const bool second_stopped = RunWithStop(*board, second, Stop::kTorn);
        Append(*board, s.batch_c);
        ASSERT_TRUE(board->Run().returned);
        ASSERT_EQ(AllFiles(board->disk), expected);
        // Tested after the comparison, so the pair in which the second run gets through is checked
        // as well: the third run then has just batch_c to add.
        if (!second_stopped) break;
      }
      if (!first_stopped) break;
    }
  }
}

TEST(UpdateRecoveryTest, AFullDiskStopsWithItsErrorAndTheNextRunFinishes) {
  const Scenario s = Scenarios()[0];
  const Files expected = Undisturbed(s);
  auto board = MakeBoard(s, s.log + s.batch_b + s.batch_c);
  // The failure hits the journal's own write, so the error must surface with the file's name, and
  // what is left of the journal must not hinder the second run.
  board->disk.FailNext(FakeFileSystem::Op::kWrite, "TOLVANE.JNL", 101);
  RunOutcome outcome = board->Run();
  EXPECT_EQ(outcome.exit_code, 101);
  EXPECT_EQ(outcome.report, "Runtime error 101 at writing TOLVANE.JNL.");
  ASSERT_TRUE(board->Run().returned);
  EXPECT_EQ(AllFiles(board->disk), expected);
}

// A journal that the lookup cannot examine is not a missing one: the run
// stops with the lookup's error and leaves it, so the next commit cannot
// replace it, and the run after that finishes it.
TEST(UpdateRecoveryTest, AJournalThatCannotBeExaminedStopsTheRunAndStays) {
  const Scenario s = Scenarios()[0];
  auto undisturbed = MakeBoard(s, s.log);
  ASSERT_TRUE(undisturbed->Run().returned);
  // Looks for the first change after which a complete journal lies on the disk. An absent or still
  // incomplete journal moves on to the next k, and if the run gets through without leaving one,
  // the ASSERT ends the loop.
  for (int k = 0;; ++k) {
    auto board = MakeBoard(s, s.log);
    ASSERT_TRUE(RunWithStop(*board, k, Stop::kAfter)) << "no complete journal was left";
    if (!board->disk.Exists(kJournalName)) continue;
    auto journal = board->disk.Open(kJournalName, OpenMode::kRead);
    if (!ReadJournal(*journal)) continue;
    // Closes the journal before the board runs again and has to work with that file itself.
    journal.reset();
    // The snapshot includes the journal, so the comparison after the failed run shows that it
    // neither removed the journal nor applied any of it.
    const Files left = AllFiles(board->disk);
    // Fails the lookup of the file's facts and not its opening: the danger is an error that gets
    // taken for "no journal here".
    board->disk.FailNext(FakeFileSystem::Op::kFacts, kJournalName, 5);
    RunOutcome outcome = board->Run();
    EXPECT_EQ(outcome.exit_code, 5);
    EXPECT_EQ(outcome.report, "Runtime error 5 at finding TOLVANE.JNL.");
    EXPECT_EQ(AllFiles(board->disk), left);
    ASSERT_TRUE(board->Run().returned);
    EXPECT_EQ(AllFiles(board->disk), AllFiles(undisturbed->disk));
    break;
  }
}

// The journal itself: a journal cut short anywhere, or with any byte
// changed, reads as never written.
TEST(UpdateJournalTest, OnlyACompleteJournalCounts) {
  FakeFileSystem fs;
  fs.Create("MOTLEY.LOG", kMarker + "ANN\r\n");
  std::string bytes;
  {
    auto journal = fs.Open(kJournalName, OpenMode::kCreate);
    auto log = fs.Open("MOTLEY.LOG", OpenMode::kRead);
    JournalWriter writer(*journal);
    // The marker is at 0 and the harvested lines run from 3 to 8, the end not included, so the
    // entry must read back as 5 harvested bytes, "ANN\r\n".
    writer.AddMarkerMove(0, *log, 3, 8);
    writer.AddLogReplacement(12, 34);
    writer.AddPostCountBytes(259, Record("ANN", 1));
    writer.Finish();
    bytes = *fs.Read(kJournalName);
  }
  // Replaces the journal on the disk with the given bytes and reads it back, so each damaged copy
  // takes the same path as a real journal.
  auto read = [&](const std::string& content) {
    fs.Create(kJournalName, content);
    auto journal = fs.Open(kJournalName, OpenMode::kRead);
    return ReadJournal(*journal);
  };
  std::optional<std::vector<JournalEntry>> whole = read(bytes);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->size(), 3u);
  const auto* move = std::get_if<MarkerMoveEntry>(&(*whole)[0]);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->marker, 0u);
  EXPECT_EQ(move->harvested, 5u);
  EXPECT_TRUE((*whole)[1] == JournalEntry(LogReplacementEntry{12, 34}));
  const auto* change = std::get_if<PostCountEntry>(&(*whole)[2]);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->offset, 259u);
  EXPECT_EQ(change->length, Record("ANN", 1).size());
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(read(bytes.substr(0, cut))) << "cut at " << cut;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // XOR with a bit that is set gives a different byte whatever the old value was, so no round of
    // this loop tests an undamaged journal.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    EXPECT_FALSE(read(damaged)) << "byte " << at;
  }
  EXPECT_FALSE(read(bytes + "x"));
  // An entry whose length passes the journal bytes behind it was never
  // written, whatever its checksum: a 'D' of a TiB, a move of a PiB.
  for (const char tag : {'D', 'P'}) {
    // Built by hand because the writer could not produce it. Everything but the length has to
    // follow the journal's format, or the reader would refuse it for another reason and the length
    // check would go untested.
    std::string forged = "TOLVJNL2";
    forged += tag;
    char number[8];
    EncodeFixed64(number, 259);
    forged.append(number, 8);
    // The entry claims 2^40 or 2^50 bytes while two bytes, "xx", follow it.
    EncodeFixed64(number, uint64_t{1} << (tag == 'D' ? 40 : 50));
    forged.append(number, 8);
    forged += "xx";
    forged += 'E';
    char crc[4];
    // Taken over all that precedes it, the 'E' included, so the checksum is right and cannot be
    // what gets the journal refused.
    EncodeFixed32(crc, Crc32c(forged));
    forged.append(crc, 4);
    EXPECT_FALSE(read(forged)) << tag;
  }
}

// A move torn at any set of sector boundaries is finished from what is
// on disk; a log that is not the one the journal was written for, or
// shorter, is left alone.
TEST(UpdateJournalTest, AMarkerMoveIsFinishedFromAnyMixOfMovedSectors) {
  // Gives 590 bytes of old lines and 2410 of new ones. The region that changes runs from 590 to
  // 3003, starting and ending inside a sector.
  std::string old_part, lines;
  for (int i = 0; i < 40; ++i) old_part += "OLD CALLER " + std::to_string(i) + "\r\n";
  for (int i = 0; i < 120; ++i) lines += "CALLER " + std::to_string(i) + " 3/7/1997\r\n";
  const std::string log = old_part + kMarker + lines + "TAIL";
  // As long as `log`, with the marker and the lines having changed places, so pieces can be
  // swapped between the two at equal offsets.
  const std::string moved = old_part + lines + kMarker + "TAIL";
  const size_t marker = old_part.size();
  FakeFileSystem fs;
  fs.Create("MOTLEY.LOG", log);
  {
    auto journal = fs.Open(kJournalName, OpenMode::kCreate);
    auto file = fs.Open("MOTLEY.LOG", OpenMode::kRead);
    JournalWriter writer(*journal);
    writer.AddMarkerMove(marker, *file, marker + 3, marker + 3 + lines.size());
    writer.Finish();
  }
  // The sectors the region touches, each moved or not.
  std::vector<std::pair<size_t, size_t>> sectors;
  for (size_t at = marker; at < marker + 3 + lines.size();) {
    // Cuts at the multiples of 512 in the file, not at 512 bytes from the marker: from 590 the
    // first piece ends at (590 / 512 + 1) * 512 = 1024. The last would end at 3072 and is capped
    // at 3003, which makes five pieces.
    const size_t end = std::min(marker + 3 + lines.size(), (at / 512 + 1) * 512);
    sectors.emplace_back(at, end);
    at = end;
  }
  // Keeps the test meaningful if the sample lines are shortened; with one or two sectors there
  // would hardly be a mix to try.
  ASSERT_GE(sectors.size(), 4u);
  // Puts a log in place and applies the one journal written above to it. The journal is opened
  // again for each call, so applying it must leave it on the disk.
  auto apply_to = [&](const std::string& bytes) {
    fs.Create("MOTLEY.LOG", bytes);
    auto journal = fs.Open(kJournalName, OpenMode::kRead);
    std::optional<std::vector<JournalEntry>> entries = ReadJournal(*journal);
    EXPECT_TRUE(entries);
    if (entries) ApplyJournal(fs, *journal, *entries, JournalState::kLeftByAStop);
    return *fs.Read("MOTLEY.LOG");
  };
  // Each bit stands for one sector, so five sectors give 32 mixes. Mix 0 is the log before the
  // move and mix 31 the finished move, which must come through unchanged.
  for (unsigned mix = 0; mix < (1u << sectors.size()); ++mix) {
    std::string torn = log;
    for (size_t k = 0; k < sectors.size(); ++k) {
      if (mix & (1u << k)) {
        const auto [at, end] = sectors[k];
        torn.replace(at, end - at, moved.substr(at, end - at));
      }
    }
    EXPECT_EQ(apply_to(torn), moved) << "sectors moved: " << mix;
  }
  std::string another = log;
  // Byte 600 of the region becomes a letter that neither the old nor the moved text has there, so
  // no mix of sectors explains it and the log must stay as it is.
  another[marker + 600] = 'x';
  EXPECT_EQ(apply_to(another), another);
  // This log ends where the marker should begin, so the move would reach past its end.
  EXPECT_EQ(apply_to(old_part), old_part);
}

TEST(UpdateJournalTest, ChecksumsAreTheStandardOnes) {
  // The check values of CRC-32 and CRC-32C for the digits 1 to 9, which tie the code to the
  // standards; the comparisons below merely show that the variants agree with each other.
  Crc32 zip;
  zip.Update("123456789");
  EXPECT_EQ(zip.value(), 0xCBF43926u);
  EXPECT_EQ(Crc32c("123456789"), 0xE3069283u);
  EXPECT_EQ(Crc32cByTable("123456789"), 0xE3069283u);
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i * 131 + i / 7));
  // Lengths on both sides of 8 and of 512, the empty text, and one near the end of the sample.
  for (size_t n : std::initializer_list<size_t>{0, 1, 7, 8, 9, 511, 512, 4999}) {
    const std::string_view part = std::string_view(bytes).substr(0, n);
    EXPECT_EQ(Crc32c(part), Crc32cByTable(part)) << n;
    // Passing the first half's checksum as the start for the second half must give that of the
    // whole. For n = 9 the halves have 4 and 5 bytes.
    EXPECT_EQ(Crc32c(part.substr(n / 2), Crc32c(part.substr(0, n / 2))), Crc32c(part)) << n;
    uint32_t first = 0;
    uint32_t second = 0;
    Crc32cPair(part, std::string_view(bytes).substr(1, n), &first, &second);
    EXPECT_EQ(first, Crc32c(part));
    EXPECT_EQ(second, Crc32c(std::string_view(bytes).substr(1, n)));
    // The texts start at different offsets and may differ in length: for n = 4999 the sample's end
    // cuts the third to 4998 bytes and the fourth to 3334.
    const std::string_view texts[4] = {part, std::string_view(bytes).substr(1, n),
                                       std::string_view(bytes).substr(2, n),
                                       std::string_view(bytes).substr(n / 3, n)};
    uint32_t crcs[4];
    Crc32cFour(texts, crcs);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(crcs[t], Crc32cByTable(texts[t])) << n << " " << t;
  }
}

// A big move is read and checked on several threads; the journal is the
// same byte for byte.
TEST(UpdateJournalTest, ABigMoveGivesTheSameJournalOnSeveralThreads) {
  std::string lines;
  // Grows the lines to at least 9 MiB, with numbers that vary so that swapped or repeated pieces
  // would change the journal.
  for (uint64_t i = 0; lines.size() < (size_t{9} << 20); ++i) {
    lines.append("CALLER ").append(std::to_string(i * 7919 % 100003)).append(" 3/7/1997\r\n");
  }
  FakeFileSystem fs;
  fs.Create("MOTLEY.LOG", "OLD\r\n" + kMarker + lines);
  auto journal_on = [&](size_t threads) {
    {
      auto journal = fs.Open(kJournalName, OpenMode::kCreate);
      auto log = fs.Open("MOTLEY.LOG", OpenMode::kRead);
      JournalWriter writer(*journal, threads);
      writer.AddMarkerMove(5, *log, 8, 8 + lines.size());
      writer.Finish();
    }
    return *fs.Read(kJournalName);
  };
  const std::string one = journal_on(1);
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print megabytes on a failure.
  EXPECT_TRUE(journal_on(4) == one);
  EXPECT_TRUE(journal_on(3) == one);
}

TEST(UpdateJournalTest, LongRunsOfBytesComeBackWhole) {
  FakeFileSystem fs;
  std::string dat(3 << 20, '\0');
  for (size_t i = 0; i < dat.size(); ++i) dat[i] = static_cast<char>(i * 7 + i / 259);
  fs.Create("Tolvane.Dat", std::string(dat.size(), 'x'));
  {
    auto journal = fs.Open(kJournalName, OpenMode::kCreate);
    JournalWriter writer(*journal);
    // Two entries that meet at byte 100, one short and one of nearly 3 MiB, so a byte lost or
    // doubled at the seam or within the long run shows in the final comparison.
    writer.AddPostCountBytes(0, std::string_view(dat).substr(0, 100));
    writer.AddPostCountBytes(100, std::string_view(dat).substr(100));
    writer.Finish();
  }
  auto journal = fs.Open(kJournalName, OpenMode::kRead);
  std::optional<std::vector<JournalEntry>> entries = ReadJournal(*journal);
  ASSERT_TRUE(entries);
  ApplyJournal(fs, *journal, *entries, JournalState::kLeftByAStop);
  EXPECT_TRUE(*fs.Read("Tolvane.Dat") == dat);
}

// A journal whose checksum holds but whose changes lie outside the files
// is set aside, not applied.
TEST(UpdateRecoveryTest, AJournalIsAppliedOnlyWithinTheFiles) {
  const std::string dat = Record("ANN", 1) + Sentinel();  // 518 bytes
  const std::string log = "OLD\r\n" + kMarker + "ANN\r\n";
  const std::string scratch = "OLD\r\nANN\r\n";
  // Hides the Change enum of the file hooks within this test. The meaning of the numbers depends
  // on the tag: offset and length for 'D', marker and harvested bytes for 'M', new and old log
  // size for 'R'.
  struct Change {
    char tag;
    uint64_t first;
    uint64_t second;         // 'D': bytes of a record
    std::string bytes = {};  // 'D': what they are; the first bytes of ANN's record when empty
  };
  const std::string zeros(259, '\0');  // what a hole in a journal reads as
  struct Case {
    const char* what;
    std::vector<Change> changes;
    bool applied;
  };
  // Records are 259 bytes, so the file ends at 518 and growth by whole records ends at 777 or
  // 1036. The overflowing offset is chosen so that UINT64_MAX - 1 + 259 wraps to 257, which would
  // pass for a place within the file. The log has 13 bytes and the scratch file 10.
  const Case cases[] = {
      {"counts within the file", {{'D', 256, 2}}, true},
      {"a new poster, the sentinel first", {{'D', 777, 259, Sentinel()}, {'D', 518, 259}}, true},
      {"growth that ends inside a record", {{'D', 518, 100}}, false},
      {"growth whose last record is no sentinel", {{'D', 518, 259, zeros}}, false},
      {"a new poster behind a sentinel the journal does not hold",
       {{'D', 518, 259}, {'D', 777, 259, zeros}},
       false},
      {"a change far behind the end", {{'D', 1000000000000, 259}}, false},
      {"a new record with a gap in front", {{'D', 777, 259}}, false},
      {"an offset that overflows", {{'D', UINT64_MAX - 1, 259}}, false},
      {"a marker move behind the log's end", {{'M', 5, 100}}, false},
      {"a new log longer than its scratch file", {{'R', 100, log.size()}}, false},
      {"a new log for a longer old log", {{'R', scratch.size(), 1000}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpdateBoard board;
    board.disk.Create("Tolvane.Dat", dat);
    board.disk.Create("MOTLEY.LOG", log);
    board.disk.Create("MOTLEY.NEW", scratch);
    // Already there, so setting the new journal aside has to replace an older one.
    board.disk.Create(kBadJournalName, "an older journal set aside");
    {
      auto journal = board.disk.Open(kJournalName, OpenMode::kCreateNew);
      // Gives the marker move 100 bytes to harvest, more than the 13-byte log holds, so the writer
      // can record a move that does not fit.
      board.disk.Create("/harvest", std::string(200, 'x'));
      auto harvested = board.disk.Open("/harvest", OpenMode::kRead);
      JournalWriter writer(*journal);
      for (const Change& change : c.changes) {
        if (change.tag == 'D') {
          writer.AddPostCountBytes(change.first, change.bytes.empty()
                                                     ? Record("ANN", 2).substr(0, change.second)
                                                     : change.bytes);
        }
        if (change.tag == 'M') writer.AddMarkerMove(change.first, *harvested, 0, change.second);
        if (change.tag == 'R') writer.AddLogReplacement(change.first, change.second);
      }
      writer.Finish();
    }
    const std::string journal = board.Read(kJournalName);
    try {
      RecoverUnfinishedUpdate(board.files);
      // Reached when recovery did not throw, so it fails the cases that should have been refused.
      EXPECT_TRUE(c.applied);
      EXPECT_NE(board.Read("Tolvane.Dat"), dat);
      EXPECT_FALSE(board.disk.Exists(kJournalName));
    } catch (const ProgramStop& stop) {
      EXPECT_FALSE(c.applied) << stop.report();
      EXPECT_EQ(stop.exit_code(), 13);
      // rfind with position 0 can match at the start alone, which makes this a test of the prefix;
      // the reason in the brackets varies from case to case.
      EXPECT_EQ(stop.report().rfind("tolvane: TOLVANE.JNL does not fit the board's files (", 0), 0u)
          << stop.report();
      EXPECT_TRUE(board.Read(kBadJournalName) == journal);
      EXPECT_FALSE(board.disk.Exists(kJournalName));
      // Holds also where one change of the journal would fit by itself: all of them have to be
      // checked before the first is written.
      EXPECT_TRUE(board.Read("Tolvane.Dat") == dat);
      EXPECT_EQ(board.Read("MOTLEY.LOG"), log);
      EXPECT_EQ(board.Read("MOTLEY.NEW"), scratch);
    }
  }
}

}  // namespace
}  // namespace tolvane
