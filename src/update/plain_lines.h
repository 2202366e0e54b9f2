// The bulk pass over the part of the title door's log in front of the
// marker, where every line is normally plain and asks nothing of the
// survey but to be stepped over.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/file_system.h"

namespace tolvane {

// How the pass reads. The defaults suit the program; tests pick small
// sizes to put the seams of the reading where the lines are.
struct PlainLinePass {
  enum class Bytes {
    kFastest,     // the widest vector instructions the processor has
    kSse2,        // x86-64 only
    kByteByByte,  // any processor
  };
  Bytes bytes = Bytes::kFastest;
  size_t chunk = size_t{1} << 18;  // bytes per read; at least 512
  // Threads that read parts of the file at once (0: as many as the
  // processor has, up to 4), each part at least BYTES_PER_THREAD long;
  // the pass that hands its runs over reads alone, in order.
  size_t threads = 0;
  uint64_t bytes_per_thread = uint64_t{8} << 20;
};

// The offset of the first line from START on that is not plain, or of the
// bytes behind the last complete line. A plain line is CR LF-ended, at most
// 255 characters, is no marker line (log_line_reader.h) and holds no CR,
// LF or 0x1A. START must be where a line begins.
uint64_t SkipPlainLines(File& file, uint64_t start, const PlainLinePass& pass = {});

// The same, handing each run of plain lines to USE as it is read: whole
// lines with their CR LF, in order, straight from the read buffer.
uint64_t SkipPlainLines(File& file, uint64_t start,
                        const std::function<void(std::string_view)>& use,
                        const PlainLinePass& pass = {});

// True when the processor can run BYTES.
bool PlainLinePassRuns(PlainLinePass::Bytes bytes);

// Hands each line of LINES, whole plain lines as the pass hands them
// over, to TAKE without its CR LF.
template <class Take>
void ForEachPlainLine(std::string_view lines, Take take) {
  // Every line ends in CR LF, and neither byte stands anywhere else.
  size_t start = 0;
  while (start < lines.size()) {
    const auto* lf =
        static_cast<const char*>(std::memchr(lines.data() + start, '\n', lines.size() - start));
    const size_t end = static_cast<size_t>(lf - lines.data());
    take(lines.substr(start, end - 1 - start));
    start = end + 1;
  }
}

}  // namespace tolvane
