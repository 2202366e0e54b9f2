// The bulk pass over the part of the title door's log in front of the
// marker, where every line is normally plain and asks nothing of the
// survey but to be stepped over.
#pragma once

#include <cstdint>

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
};

// The offset of the first line from START on that is not plain, or of the
// bytes behind the last complete line. A plain line is CR LF-ended, at most
// 255 characters, is no marker line (log_line_reader.h) and holds no CR,
// LF or 0x1A. START must be where a line begins.
uint64_t SkipPlainLines(File& file, uint64_t start, const PlainLinePass& pass = {});

// True when the processor can run BYTES.
bool PlainLinePassRuns(PlainLinePass::Bytes bytes);

}  // namespace tolvane
