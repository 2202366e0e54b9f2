#include "update/plain_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "update/log_line_reader.h"

namespace tolvane {
namespace {

uint64_t Skip(const std::string& bytes, const PlainLinePass& pass = {}) {
  FakeFileSystem fs;
  fs.Create("m.log", bytes);
  auto file = fs.Open("m.log", OpenMode::kRead);
  return SkipPlainLines(*file, 0, pass);
}

// Every way of sorting the bytes this processor runs, each with the
// smallest reads (so lines straddle them) and with the usual ones, on one
// thread and on three that split even a small file (so the seams between
// their parts fall everywhere).
std::vector<PlainLinePass> Passes() {
  std::vector<PlainLinePass> passes;
  for (auto bytes : {PlainLinePass::Bytes::kFastest, PlainLinePass::Bytes::kSse2,
                     PlainLinePass::Bytes::kByteByByte}) {
    if (!PlainLinePassRuns(bytes)) continue;
    for (size_t chunk : {size_t{512}, PlainLinePass{}.chunk}) {
      passes.push_back({bytes, chunk, 1, 0});
      passes.push_back({bytes, chunk, 3, 1});
    }
  }
  return passes;
}

// What the survey would find reading line by line: the first line that a
// rewrite would change or that is a marker line.
uint64_t FirstNotPlainByLines(const std::string& bytes) {
  FakeFileSystem fs;
  fs.Create("m.log", bytes);
  auto file = fs.Open("m.log", OpenMode::kRead);
  LogLineReader reader(*file);
  LogLine line;
  while (reader.Next(&line)) {
    if (!line.WrittenAsRead() || line.IsMarker()) return line.start;
  }
  return reader.complete_end();
}

TEST(SkipPlainLinesTest, StopsAtTheFirstLineThatIsNotPlain) {
  struct Case {
    std::string bytes;
    uint64_t stop;
  };
  const std::string plain = "ANN LEE\r\nposting\r\n\r\n";  // 20 bytes
  const std::vector<Case> cases = {
      {"", 0},
      {plain, 20},
      {plain + "\xAF\r\nBOB\r\n", 20},                       // the marker
      {plain + "\xAF  \r\nBOB\r\n", 20},                     // a marker with blanks behind it
      {plain + "\xAFSHADOW\xAE\r\n" + plain, 20 + 10 + 20},  // a caller's handle is plain
      {plain + "lone lf\nx\r\n", 20},
      {plain + "bare\rcr\r\n", 20},
      {plain + "end\x1A"
               "x\r\n",
       20},
      {plain + std::string(256, 'x') + "\r\n", 20},
      {plain + std::string(255, 'x') + "\r\n", 20 + 257},
      {plain + "tail without end", 20},
      {plain + "cr at the end\r", 20},
      {"x\xAF\r\n", 4},  // not at the line's start
  };
  for (const PlainLinePass& pass : Passes()) {
    for (const Case& c : cases) EXPECT_EQ(Skip(c.bytes, pass), c.stop) << c.bytes;
  }
  // Across the reader's chunks: a long run of plain lines, then a marker.
  std::string big;
  while (big.size() < (3u << 20)) big += "JOHN DOE 12/25/1996 10:15pm\r\nposting a message\r\n";
  EXPECT_EQ(Skip(big + "\xAF\r\n"), big.size());
  std::string handles;
  while (handles.size() < (1u << 20)) handles += "\xAFSHADOW\xAE\r\nposting\r\n";
  EXPECT_EQ(Skip(handles + "\xAF \r\n"), handles.size());
}

// The bulk pass looks at many bytes at once; whatever byte breaks a line,
// and wherever it falls against those groups, it must stop where the line
// by line reading does.
TEST(SkipPlainLinesTest, AgreesWithTheLineReaderWhereverTheFaultFalls) {
  std::mt19937 random(20261222);
  const std::vector<std::string> faults = {"\xAF", "\r", "\n", "\x1A", std::string(300, 'y'), ""};
  for (int round = 0; round < 4000; ++round) {
    std::string bytes;
    const int lines = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i) {
      // Lengths up to the limit and just over it, so line ends fall on
      // every position of a group.
      bytes += std::string(random() % 258, static_cast<char>('A' + i % 26)) + "\r\n";
    }
    const std::string& fault = faults[random() % faults.size()];
    const size_t at = bytes.empty() ? 0 : random() % (bytes.size() + 1);
    bytes.insert(at, fault);
    if (random() % 4 == 0) bytes.resize(random() % (bytes.size() + 1));  // a torn end
    const uint64_t want = FirstNotPlainByLines(bytes);
    for (const PlainLinePass& pass : Passes()) {
      ASSERT_EQ(Skip(bytes, pass), want)
          << "round " << round << ", reads of " << pass.chunk << " on " << pass.threads;
    }
  }
}

}  // namespace
}  // namespace tolvane
