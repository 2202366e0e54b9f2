// Runs of plain lines sorted the fastest way (AVX2 where the processor has
// it) and one line at a time must agree line for line: the vector pass
// looks at several lines at once and across the ends of the 64-byte
// blocks, which a single line cannot show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "update/plain_line_kinds.h"

namespace {

using Sorted = std::vector<std::pair<tolvane::LineKind, std::string>>;

Sorted SortRun(std::string_view run, tolvane::LineSorting how) {
  Sorted out;
  size_t at = 0;
  while (at < run.size()) {
    tolvane::SortedLines sorted;
    const size_t taken = tolvane::SortPlainLines(run.substr(at), sorted, how);
    if (taken == 0) std::abort();
    for (size_t i = 0; i < sorted.count; ++i) {
      const bool name = sorted.kinds[i] == tolvane::LineKind::kNameLine;
      out.emplace_back(sorted.kinds[i], name ? std::string(sorted.names[i]) : std::string());
    }
    at += taken;
  }
  return out;
}

// Builds whole plain lines from the input: LF ends a line, CR and ^Z
// (which end or break a plain line) are left out, and a few control
// bytes stand for the words and dates the sorting looks for, so that
// short inputs reach them at every offset.
std::string RunOf(const uint8_t* data, size_t size) {
  std::string run;
  std::string line;
  const auto end_line = [&] {
    if (line.size() > 255) line.resize(255);  // harvested lines are at most 255
    run += line;
    run += "\r\n";
    line.clear();
  };
  for (size_t i = 0; i < size; ++i) {
    switch (const char c = static_cast<char>(data[i])) {
      case '\n':
        end_line();
        break;
      case '\r':
      case '\x1A':
        break;
      case '\x01':
        line += "posting";
        break;
      case '\x02':
        line += " 12/25/1996";
        break;
      case '\x03':
        line += "read";
        break;
      case '\x04':
        line += "reply";
        break;
      default:
        line += c;
    }
  }
  end_line();
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string run = RunOf(data, size);
  if (SortRun(run, tolvane::LineSorting::kFastest) !=
      SortRun(run, tolvane::LineSorting::kOneByOne)) {
    std::abort();
  }
  return 0;
}
