// The update run's streaming log reader on arbitrary bytes and chunk
// sizes, against the proof model's reading of the log: the same complete
// lines (their first 255 characters), the same end of the last complete
// line, and line offsets that tile the text. And the bulk pass in front of
// the marker must stop at the first line that is not plain, as read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_file.h"
#include "proof/update_model.h"
#include "update/log_line_reader.h"
#include "update/plain_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Byte 0 picks a small chunk, so lines straddle the reader's buffers.
  size_t chunk = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  tolvane::MemoryFile file(bytes);
  tolvane::LogLineReader reader(file, 0, chunk);
  tolvane::proof::LogText want = tolvane::proof::SplitLog(bytes);
  tolvane::LogLine line;
  size_t index = 0;
  uint64_t expected_start = 0;
  uint64_t first_not_plain = UINT64_MAX;
  while (reader.Next(&line)) {
    if (first_not_plain == UINT64_MAX && (!line.WrittenAsRead() || line.IsMarker())) {
      first_not_plain = line.start;
    }
    if (index >= want.lines.size()) std::abort();
    if (std::string(line.text) != want.lines[index]) std::abort();
    if (line.start != expected_start || line.end <= line.start || line.end > bytes.size()) {
      std::abort();
    }
    expected_start = line.end;
    ++index;
  }
  if (index != want.lines.size()) std::abort();
  if (reader.complete_end() != want.tail) std::abort();
  if (first_not_plain == UINT64_MAX) first_not_plain = reader.complete_end();
  tolvane::PlainLinePass pass;
  pass.chunk = 512 + data[0] % 64;
  for (auto byte_test :
       {tolvane::PlainLinePass::Bytes::kFastest, tolvane::PlainLinePass::Bytes::kSse2,
        tolvane::PlainLinePass::Bytes::kByteByByte}) {
    if (!tolvane::PlainLinePassRuns(byte_test)) continue;
    pass.bytes = byte_test;
    if (tolvane::SkipPlainLines(file, 0, pass) != first_not_plain) std::abort();
  }
  return 0;
}
