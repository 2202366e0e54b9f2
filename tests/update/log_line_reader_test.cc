/*
 * Checks that a log is cut into the same lines whichever way it is read: forward by LogLineReader
 * or backward by VisitPrecedingLines. The forward tests go through ScanAll, which puts the bytes
 * into a fake file, reads them to the end and keeps the lines together with their offsets. Fixed
 * cases pin down line ends, markers and unfinished last lines, while random bytes are compared
 * with ReadTextLines. The backward walk is then measured against the forward lines. Small read
 * sizes are used throughout, so that line ends and long lines fall across the edges of reads.
 */
#include "update/log_line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "support/fake_file_system.h"
#include "support/text_lines.h"
#include "update/preceding_lines.h"

namespace tolvane {
namespace {

struct Scan {
  std::vector<std::string> lines;
  std::vector<LogLine> shapes;  // text is not kept here
  // The offset behind the last line handed out; a harvest may count up to here.
  uint64_t complete_end = 0;
  // The offset of the first 0x1A, or the file size if there is none.
  uint64_t text_end = 0;
  // The unfinished text between complete_end and text_end, which no call of Next returned.
  std::string tail;
};

Scan ScanAll(const std::string& bytes, size_t chunk, uint64_t start = 0) {
  FakeFileSystem fs;
  fs.Create("MOTLEY.LOG", bytes);
  auto file = fs.Open("MOTLEY.LOG", OpenMode::kRead);
  LogLineReader reader(*file, start, chunk);
  Scan scan;
  LogLine line;
  while (reader.Next(&line)) {
    scan.lines.emplace_back(line.text);
    // The text has been copied already; clearing it keeps the stored shape from referring to a
    // reader that is gone when the scan is returned.
    line.text = {};
    scan.shapes.push_back(line);
  }
  // The ends are asked for after Next has returned false, when the whole text has been passed.
  scan.complete_end = reader.complete_end();
  scan.text_end = reader.text_end();
  scan.tail = reader.tail_text();
  return scan;
}

TEST(LogLineReaderTest, LinesEndsAndTheIncompleteLastLine) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    uint64_t complete_end;
    uint64_t text_end;
  };
  // A marker counts as complete even without its line end, while other text does not: 0xAF at
  // offset 3 moves complete_end to 4, but 0xAF followed by x leaves it at 3. One literal is split
  // after \x1A because the b behind it would be read as another hex digit.
  const std::vector<Case> cases = {
      {"", {}, 0, 0},
      {"a\r\nb\r\n", {"a", "b"}, 6, 6},
      {"a\r\nbc", {"a"}, 3, 5},    // the door is still writing "bc"
      {"a\r\nbc\r", {"a"}, 3, 6},  // its LF may be on the way
      {"a\nb\rc\r\n", {"a", "b", "c"}, 7, 7},
      {"a\r\x1A"
       "b\r\n",
       {"a"},
       2,
       2},                              // CR then 0x1A: the CR ends the line
      {"a\r\nb\x1A\r\n", {"a"}, 3, 4},  // "b" has no line end before the text ends
      {"\x1A", {}, 0, 0},
      {"a\r\n\xAF", {"a", "\xAF"}, 4, 4},  // a marker without its line end
      {"a\r\n\xAF\r", {"a", "\xAF"}, 5, 5},
      {"a\r\n\xAF  \x1Ay", {"a", "\xAF  "}, 6, 6},
      {"a\r\n\xAFx", {"a"}, 3, 5},  // a caller's handle the door is still writing
  };
  for (const Case& c : cases) {
    // Reads of 1 to 3 bytes separate CR from LF and a marker from its blanks; the largest size
    // takes each case in one read.
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{1} << 20}) {
      Scan scan = ScanAll(c.bytes, chunk);
      EXPECT_EQ(scan.lines, c.lines) << c.bytes << " chunk " << chunk;
      EXPECT_EQ(scan.complete_end, c.complete_end) << c.bytes << " chunk " << chunk;
      EXPECT_EQ(scan.text_end, c.text_end) << c.bytes << " chunk " << chunk;
    }
  }
}

TEST(LogLineReaderTest, ReportsEndingsLengthsAndMarkers) {
  const std::string long_line(300, 'x');
  Scan scan = ScanAll("ab\r\n" + long_line + "\n\xAF\r\n\xAF  \r", 7);
  ASSERT_EQ(scan.shapes.size(), 4u);
  EXPECT_EQ(scan.lines[1], std::string(255, 'x'));
  // The length counts all 300 characters although the text is cut to 255; offsets computed from
  // the cut text would be 45 short.
  EXPECT_EQ(scan.shapes[1].length, 300u);
  EXPECT_EQ(scan.shapes[1].ending, LineEnd::kLf);
  EXPECT_EQ(scan.shapes[2].ending, LineEnd::kCrLf);
  EXPECT_EQ(scan.shapes[3].ending, LineEnd::kCr);
  // The sizes of the four lines with their ends: ab CR LF, 300 characters and LF, marker CR LF,
  // marker with two blanks and CR, which is 312 in all.
  EXPECT_EQ(scan.shapes[3].end, 4u + 301u + 3u + 4u);
}

// Against the platform's text reader: the same lines, with an incomplete
// last line held back, and offsets that tile the text without a gap.
TEST(LogLineReaderTest, AgreesWithTheTextReaderOnRandomBytes) {
  std::mt19937 random(437);
  // CR and LF stand in twice, so line ends come often. 0x1A is last, so that leaving out the final
  // index leaves it out: only every third round may draw it.
  const std::string alphabet = std::string("ab\r\n\r\n\xAF ", 8) + std::string(1, '\x1A');
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 60, ' ');
    for (char& c : bytes) {
      c = alphabet[random() % (round % 3 == 0 ? alphabet.size() : alphabet.size() - 1)];
    }
    if (round % 5 == 0)
      bytes.insert(random() % (bytes.size() + 1), std::string(260 + random() % 20, 'L'));
    const size_t chunk = 1 + random() % 9;
    Scan scan = ScanAll(bytes, chunk);
    std::vector<std::string> lines = scan.lines;
    // ReadTextLines also returns an unfinished last line, so the tail is put back before
    // comparing.
    if (scan.complete_end < scan.text_end) lines.emplace_back(scan.tail);
    ASSERT_EQ(lines, ReadTextLines(bytes)) << "round " << round;
    uint64_t at = 0;
    for (const LogLine& shape : scan.shapes) {
      ASSERT_EQ(shape.start, at);
      const uint64_t line_end_size = shape.ending == LineEnd::kCrLf   ? 2
                                     : shape.ending == LineEnd::kNone ? 0
                                                                      : 1;
      // Holds for cut lines too, since length is the full length in the file.
      ASSERT_EQ(shape.end, shape.start + shape.length + line_end_size);
      at = shape.end;
    }
    ASSERT_EQ(scan.complete_end, at);
    const size_t eof = bytes.find('\x1A');
    ASSERT_EQ(scan.text_end, eof == std::string::npos ? bytes.size() : eof);
  }
}

TEST(LogLineReaderTest, StartsAtAnOffset) {
  // Offsets count from the start of the file and not from where reading began: "old" CR LF takes 5
  // bytes, so the marker starts at 5.
  Scan scan = ScanAll("old\r\n\xAF\r\nnew\r\n", 4, 5);
  EXPECT_EQ(scan.lines, (std::vector<std::string>{"\xAF", "new"}));
  EXPECT_EQ(scan.shapes[0].start, 5u);
}

// Walking back from a line start gives the lines a forward read gives in
// front of it, last first.
TEST(PrecedingLinesTest, AreTheForwardLinesBackwards) {
  std::mt19937 random(1996);
  const std::string alphabet = std::string("ab\r\n\r\n\xAF ", 8);
  for (int round = 0; round < 1000; ++round) {
    std::string bytes(random() % 60, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    if (round % 4 == 0)
      bytes.insert(random() % (bytes.size() + 1), std::string(256 + random() % 300, 'L'));
    FakeFileSystem fs;
    fs.Create("MOTLEY.LOG", bytes);
    auto file = fs.Open("MOTLEY.LOG", OpenMode::kRead);
    LogLineReader reader(*file, 0, 64);
    std::vector<std::string> forward;
    std::vector<uint64_t> starts;
    LogLine line;
    while (reader.Next(&line)) {
      // A marker without a line end has no line start behind it to walk back from.
      if (line.ending == LineEnd::kNone) break;
      forward.emplace_back(line.text);
      // Where a line ends the next one starts, so these are the offsets from which the walk back
      // can begin.
      starts.push_back(line.end);
    }
    // Walks back from behind each number of lines, 0 included, where the start of the file must
    // give no line at all.
    for (size_t k = 0; k <= forward.size(); ++k) {
      const uint64_t end = k == 0 ? 0 : starts[k - 1];
      std::vector<std::string> back;
      VisitPrecedingLines(
          *file, end,
          [&](std::string_view text) {
            back.emplace_back(text);
            return true;
          },
          1 + random() % 9);
      std::vector<std::string> expected(forward.begin(),
                                        forward.begin() + static_cast<ptrdiff_t>(k));
      std::reverse(expected.begin(), expected.end());
      ASSERT_EQ(back, expected) << "round " << round << " end " << end;
    }
  }
}

TEST(PrecedingLinesTest, StopsWhenTheVisitorHasSeenEnough) {
  FakeFileSystem fs;
  fs.Create("MOTLEY.LOG", "ANN\r\nposting\r\nread\r\n\xAF\r\n");
  auto file = fs.Open("MOTLEY.LOG", OpenMode::kRead);
  std::vector<std::string> seen;
  // Offset 20 is the marker's start: 5 bytes for ANN, 9 for posting and 6 for read. The visitor
  // returns false at "posting", which is still recorded, and ANN is not visited.
  VisitPrecedingLines(*file, 20, [&](std::string_view text) {
    seen.emplace_back(text);
    return text != "posting";
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"read", "posting"}));
}

}  // namespace
}  // namespace tolvane
