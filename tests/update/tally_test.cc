// The in-memory tally against the record-by-record operations it stands
// in for: for every fixture, TOLVANE.DAT must come out byte for byte as
// the store's FindPoster / AddToPoster / AppendPoster leave it, and a
// run that stops must stop with the same error.
#include "update/tally.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/program_stop.h"
#include "platform/record_file.h"
#include "support/fake_file_system.h"
#include "support/post_count_file.h"
#include "support/program_stop_of.h"
#include "update/line_classifier.h"
#include "update/poster_index.h"
#include "update_board.h"

namespace tolvane {
namespace {

// What one run of a tally leaves, so that the reference and the indexed run can be held against
// each other. The bytes are the whole file, stale records and any part record at its end included.
struct Outcome {
  std::string bytes;
  int error = 0;  // the run-time error number, 0 when the tally finished
  bool operator==(const Outcome&) const = default;
};

// TallyPosts step by step on the file: the counting loop reads on past
// the end (an empty line) until it has seen a name line.
Outcome ReferenceTally(const std::string& dat, const std::vector<std::string>& lines) {
  FakeFileSystem fs;
  fs.Create("Tolvane.Dat", dat);
  PosterRecord current;  // every record read lands here, as in the DOS program
  Outcome outcome;
  try {
    RecordFile file(fs.Open("Tolvane.Dat", OpenMode::kReadWrite), PosterRecord::kSize);
    size_t next = 0;
    // Past the last line this hands out empty strings, which ClassifyLine takes for name lines.
    // Lines without any name, such as {"posting", "read"}, therefore still end the inner loop,
    // with an empty name that no record operation is run for.
    auto read = [&]() { return next < lines.size() ? lines[next++] : std::string(); };
    std::string name;
    int pending = 0;
    bool name_seen = false;
    while (next < lines.size()) {
      // Until the first name this loop swallows lines; once name_seen is set it takes exactly one
      // line a turn. {"posting", "BOB RAY", "reply"} takes two lines in the first turn and adds 0
      // to BOB RAY, then one line in the second and adds 1.
      do {
        std::string line = read();
        switch (ClassifyLine(line)) {
          case LineKind::kPostingAction:
            ++pending;
            break;
          case LineKind::kReadingAction:
            break;
          case LineKind::kNameLine:
            name = line;
            // Drops the actions counted in front of the first name, which belong to nobody. Later
            // names find pending at 0 already, since each turn of the outer loop ends by clearing
            // it.
            pending = 0;
            name_seen = true;
            break;
        }
      } while (!name_seen);
      if (!name.empty()) {
        // Runs for reading actions and bare names too, with pending at 0. So a name without posts
        // still gets its record, and a list that cannot be searched stops the run at its first
        // name.
        if (std::optional<int64_t> n = FindPoster(file, current, name)) {
          AddToPoster(file, current, *n, pending);
        } else {
          AppendPoster(file, current, name, pending);
        }
      }
      pending = 0;
    }
  } catch (const ProgramStop& stop) {
    // The RecordFile is gone by the time the stop is caught, so the read below sees the file with
    // whatever was written before the stop.
    outcome.error = stop.exit_code();
  }
  outcome.bytes = *fs.Read("Tolvane.Dat");
  return outcome;
}

// The index reads the file two records at a time, so names and the
// sentinel fall on every side of a read's edge.
Outcome IndexedTally(const std::string& dat, const std::vector<std::string>& lines) {
  FakeFileSystem fs;
  fs.Create("Tolvane.Dat", dat);
  // Opened for reading only: the index keeps its changes to itself, and the file must outlive the
  // index, which is why it is declared first.
  std::unique_ptr<File> file = fs.Open("Tolvane.Dat", OpenMode::kRead);
  PosterIndex posters(*file, "Tolvane.Dat", 2);
  // Starts out as the old bytes with no error, so the early return after a stop reports an
  // unchanged file.
  Outcome outcome{dat, 0};
  try {
    Tally tally(posters);
    for (const std::string& line : lines) tally.Take(line);
    // Belongs inside the try, so that a stop raised while settling is an outcome like one raised
    // by a line. The bytes and the changes are asked for only after it.
    posters.Settle();
  } catch (const ProgramStop& stop) {
    outcome.error = stop.exit_code();
    return outcome;  // nothing is written when the tally stops
  }
  outcome.bytes = BytesOf(posters);
  // Writing only the reported changes onto the old file gives the new one.
  std::string patched = dat;
  // The list may have grown past the old end, and replace throws for an offset behind the string's
  // end, so the old bytes are padded first. Taking the larger size also makes a result shorter
  // than the old file fail the comparison.
  patched.resize(std::max(dat.size(), BytesOf(posters).size()), '\0');
  for (auto [offset, length] : posters.Changes()) {
    // Each change is an offset and a length that hold for the old and the new bytes alike, so
    // nothing shifts. A differing byte outside every change keeps its old value, or the padding's
    // zero, and shows up below.
    patched.replace(offset, length, BytesOf(posters), offset, length);
  }
  EXPECT_EQ(patched, BytesOf(posters)) << "the changes miss a difference";
  return outcome;
}

// Where the reference stops part-way, its writes stay in the file; the
// indexed run writes nothing. Both must stop with the same error, and a
// finished run must give the same bytes.
void ExpectSameResult(const std::string& dat, const std::vector<std::string>& lines) {
  Outcome reference = ReferenceTally(dat, lines);
  Outcome indexed = IndexedTally(dat, lines);
  EXPECT_EQ(indexed.error, reference.error);
  // The bytes can be compared only when both runs finished, because a stopped reference may have
  // counted some names already.
  if (reference.error == 0) {
    EXPECT_EQ(indexed.bytes, reference.bytes);
  } else {
    EXPECT_EQ(indexed.bytes, dat);
  }
}

int16_t CountOf(const std::string& bytes, int64_t record) {
  // The count lies at byte 256 of its record. With records of 259 bytes, record 1 has its count at
  // 259 + 256 = 515.
  return DecodeInt16(bytes.data() + static_cast<size_t>(record) * PosterRecord::kSize + 256);
}

// The words anywhere in the line, case included; a posting word wins
// over "read" wherever each stands.
TEST(ClassifyLineTest, FindsTheWordsAnywhere) {
  const std::vector<std::pair<std::string, LineKind>> cases = {
      {"posting a message", LineKind::kPostingAction},
      {"reply to message #12", LineKind::kPostingAction},
      {"add a file X.ZIP", LineKind::kPostingAction},
      {"read 47 messages", LineKind::kReadingAction},
      {"read, then reply", LineKind::kPostingAction},
      {"Maddie Roe", LineKind::kPostingAction},
      {"Alfred Treadwell", LineKind::kReadingAction},
      {"JOHN DOE", LineKind::kNameLine},
      {"Posting READ", LineKind::kNameLine},
      {"postin ad rea repl", LineKind::kNameLine},
      {"", LineKind::kNameLine},
  };
  for (const auto& [line, kind] : cases) EXPECT_EQ(ClassifyLine(line), kind) << line;
  // The plain reading of the rule: a search for each word, with the posting words asked first so
  // that they win over "read".
  auto reference = [](const std::string& line) {
    auto holds = [&](const char* word) { return line.find(word) != std::string::npos; };
    if (holds("posting") || holds("reply") || holds("add")) return LineKind::kPostingAction;
    return holds("read") ? LineKind::kReadingAction : LineKind::kNameLine;
  };
  std::mt19937 random(1997);
  // Just the letters of the four words and a blank, so that short random lines often hold a whole
  // word or miss one by a letter.
  const std::string letters = "postingreplyad ";
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 24, ' ');
    for (char& c : line) c = letters[random() % letters.size()];
    ASSERT_EQ(ClassifyLine(line), reference(line)) << line;
  }
}

TEST(TallyTest, CountsPostingActionsUnderTheLatestName) {
  const std::vector<std::string> lines = {"JOHN DOE",       "posting a message",
                                          "read a message", "reply to message",
                                          "JANE ROE",       "read a message"};
  Outcome result = IndexedTally(Sentinel(), lines);
  ASSERT_EQ(result.error, 0);
  // JANE ROE only read, yet she gets a record with count 0. The new records start where the
  // sentinel stood, and the sentinel ends up behind them.
  EXPECT_EQ(result.bytes, Record("JOHN DOE", 2) + Record("JANE ROE", 0) + Sentinel());
  ExpectSameResult(Sentinel(), lines);
}

TEST(TallyTest, MatchesTheRecordOperationsOnFixtures) {
  const std::string three =
      Record("ANN LEE", 12) + Record("BOB RAY", 0) + Record("ANN LEE", 5) + Sentinel();
  // The length 13 is spelled out because the literal begins with a zero byte, where a string built
  // from the bare literal would end. The sentinel thus has an empty name with old bytes behind it.
  const std::string stale = Record("ANN LEE", 1) +
                            Record("", 0, 1, std::string("\0OLDNAME tail", 13)) +
                            Record("STALE ONE", 9) + Record("STALE TWO", 8) + Record("", 0, 1);
  // One new name takes record 1 from the sentinel, which moves on to record 2. That record starts
  // at byte 518, where only 100 bytes lie.
  const std::string partial = Record("ANN LEE", 1) + Sentinel() + std::string(100, '\x55');
  // Here the part record is record 3. Three new names take records 1 to 3, so the list passes
  // right over its 7 bytes.
  const std::string partial_far =
      Record("ANN LEE", 1) + Sentinel() + Record("OLD", 3) + std::string(7, 'q');
  const std::string no_sentinel = Record("ANN LEE", 1) + Record("BOB RAY", 2);
  const std::string flag_two = Record("ANN LEE", 1) + Record("", 0, 2) + Record("X", 1);
  // ANN LEE is one post short of the top and gets three; NEG starts at the lowest 16-bit value,
  // and its one post takes it to -32767.
  const std::string full = Record("ANN LEE", 32766) + Record("NEG", -32768) + Sentinel();
  struct Case {
    const char* what;
    std::string dat;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"nothing harvested", three, {}},
      {"duplicate name: the first record counts", three, {"ANN LEE", "posting", "add a file"}},
      {"case and blanks make other posters",
       three,
       {"ann lee", "posting", "ANN LEE ", "reply", "ANN  LEE"}},
      {"actions before the first name count for nobody",
       three,
       {"posting", "reply", "BOB RAY", "posting"}},
      {"no name line at all", three, {"posting", "read", "reply"}},
      {"Maddie Roe is a posting action", three, {"BOB RAY", "Maddie Roe", "Alfred Treadwell"}},
      {"a name is added once", Sentinel(), {"NEW ONE", "posting", "NEW TWO", "NEW ONE", "posting"}},
      {"stale records: only the one behind the sentinel goes",
       stale,
       {"CAL", "posting", "DEE", "EVE", "FAY"}},
      {"sentinel bytes behind its empty name are kept", stale, {"Z"}},
      {"the list grows into a part record", partial, {"NEW", "posting"}},
      {"the list grows up to a part record", partial_far, {"NEW", "NEWER", "NEWEST"}},
      {"no sentinel, known names only", no_sentinel, {"BOB RAY", "posting", "ANN LEE", "reply"}},
      {"no sentinel, a new name", no_sentinel, {"BOB RAY", "posting", "CAL"}},
      {"no sentinel, no name", no_sentinel, {"posting"}},
      {"any EndFlag but 0 ends the list", flag_two, {"X", "posting"}},
      {"counts stop at 32767",
       full,
       {"ANN LEE", "posting", "posting", "posting", "NEG", "posting"}},
      {"an empty file", "", {"posting", "read"}},
      {"an empty file and a name", "", {"ANN"}},
      {"a two-marker harvest counts the marker as a caller", Sentinel(), {"\xAF", "posting"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameResult(c.dat, c.lines);
  }
}

TEST(TallyTest, SaturatesAndCountsOnlyTheFirstRecordOfAName) {
  // Checked against fixed numbers, not the reference: 32766 and three posts must end at 32767
  // without wrapping round, and the second ANN LEE must keep its 5.
  const std::string dat = Record("ANN LEE", 32766) + Record("ANN LEE", 5) + Sentinel();
  Outcome result = IndexedTally(dat, {"ANN LEE", "posting", "posting", "posting"});
  ASSERT_EQ(result.error, 0);
  EXPECT_EQ(CountOf(result.bytes, 0), 32767);
  EXPECT_EQ(CountOf(result.bytes, 1), 5);
}

TEST(TallyTest, MatchesTheRecordOperationsOnRandomFiles) {
  std::mt19937 random(259);
  // Names that differ only in case or in a trailing blank must stay apart. "Maddie" can stand in a
  // record as a name, but as a log line it is a posting action.
  const std::vector<std::string> names = {"ANN", "BOB", "ann",    "BOB ",
                                          "CAL", "DEE", "Maddie", "\xAF"};
  const std::vector<std::string> actions = {"posting a message", "reply", "add a file", "read mail",
                                            "Alfred Treadwell"};
  for (int round = 0; round < 400; ++round) {
    std::string dat;
    const int records = static_cast<int>(random() % 8);
    // Gives -1 up to the number of records. With 3 records the values are -1 to 3, and both -1 and
    // 3 leave the list without a sentinel, so runs that stop are covered as well.
    const int sentinel_at = static_cast<int>(random() % static_cast<unsigned>(records + 2)) -
                            1;  // -1 or past the end: none
    for (int n = 0; n < records; ++n) {
      const bool is_sentinel = n == sentinel_at;
      // Up to 11 bytes put into the name field before the name, so that some stay behind a shorter
      // name, in the sentinel too.
      std::string tail(random() % 12, static_cast<char>('a' + random() % 26));
      dat += Record(is_sentinel ? "" : names[random() % names.size()],
                    static_cast<int16_t>(static_cast<int>(random() % 65536) - 32768),
                    is_sentinel ? 1 : 0, tail);
    }
    // One file in four gets up to 258 more bytes, always less than a whole record.
    if (random() % 4 == 0) dat += std::string(random() % PosterRecord::kSize, 'p');
    std::vector<std::string> lines(random() % 14);
    for (std::string& line : lines) {
      line = random() % 2 ? names[random() % names.size()] : actions[random() % actions.size()];
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSameResult(dat, lines);
  }
}

// Two runs that split the log anywhere count as one run over all of it:
// the second goes on with the caller named last in front of the split.
TEST(TallyTest, ASplitHarvestCountsAsOne) {
  std::mt19937 random(1134);
  const std::vector<std::string> lines_pool = {"ANN",   "BOB",  "posting",
                                               "reply", "read", "Maddie Roe"};
  for (int round = 0; round < 500; ++round) {
    // Both files have a sentinel, so new names can be added and no run here should stop.
    const std::string dat =
        random() % 2 ? Sentinel() : Record("BOB", 7) + Sentinel() + Record("OLD", 1);
    std::vector<std::string> lines(random() % 12);
    for (std::string& line : lines) line = lines_pool[random() % lines_pool.size()];
    // May be 0 or the number of lines, so either run can be left with nothing to take.
    const size_t split = random() % (lines.size() + 1);
    IndexedPostCounts first_file(dat);
    PosterIndex& first = first_file.index;
    Tally first_tally(first);
    for (size_t i = 0; i < split; ++i) first_tally.Take(lines[i]);
    first.Settle();
    // The second run starts from the bytes the first one left, as if they had been written to disk
    // in between.
    IndexedPostCounts second_file(BytesOf(first));
    PosterIndex& second = second_file.index;
    Tally second_tally(second);
    // Walks back from the split to the nearest name line. The test comes before the decrement, so
    // a split at 0 ends the loop at once and the unsigned index never wraps inside it.
    for (size_t i = split; i-- > 0;) {
      if (ClassifyLine(lines[i]) == LineKind::kNameLine) {
        // For {"ANN", "posting", "reply"} split at 2, the first run leaves ANN at 1 and the second
        // must add its reply to her. Without a name in front of the split, leading actions count
        // for nobody, as in the whole run.
        second_tally.Continue(lines[i]);
        break;
      }
    }
    for (size_t i = split; i < lines.size(); ++i) second_tally.Take(lines[i]);
    second.Settle();
    const Outcome whole = ReferenceTally(dat, lines);
    ASSERT_EQ(whole.error, 0);
    ASSERT_EQ(BytesOf(second), whole.bytes) << "round " << round << " split " << split;
  }
}

TEST(PosterIndexTest, WalksTheListThroughItsSentinel) {
  IndexedPostCounts posters_file(Record("ANN", 3) + Sentinel() + Record("STALE", 1));
  PosterIndex& posters = posters_file.index;
  posters.Settle();
  std::vector<std::string> seen;
  posters.WalkList([&](std::string_view name, int16_t count) {
    // The sentinel is handed out too, as an empty name with count 0; the stale record behind it is
    // not.
    seen.push_back(std::string(name) + "=" + std::to_string(count));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"ANN=3", "=0"}));

  IndexedPostCounts broken_file(Record("ANN", 3));
  PosterIndex& broken = broken_file.index;
  // Settling a list without a sentinel is not expected to stop when no line was tallied; only the
  // walk below is.
  broken.Settle();
  EXPECT_EQ(
      StopOf([&] {
        // ANN could be read, but the walk must stop before its first call, so that a caller never
        // acts on part of a broken list.
        broken.WalkList([](std::string_view, int16_t) { FAIL() << "no record before the error"; });
      }).report(),
      "Runtime error 100 at reading Tolvane.Dat.")
      << "a list without a sentinel cannot be walked";
}

}  // namespace
}  // namespace tolvane
