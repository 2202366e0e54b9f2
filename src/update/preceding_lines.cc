#include "update/preceding_lines.h"

#include <algorithm>
#include <string>

#include "platform/text_file.h"

namespace tolvane {

void VisitPrecedingLines(File& file, uint64_t end,
                         const std::function<bool(std::string_view)>& visit, size_t block) {
  block = std::max<size_t>(block, 1);
  std::string buffer;
  uint64_t low = end;  // buffer holds the bytes from LOW to LOW + buffer.size()
  auto byte_at = [&](uint64_t at) {
    if (at < low || at >= low + buffer.size()) {
      low = at + 1 >= block ? at + 1 - block : 0;
      buffer.resize(static_cast<size_t>(at + 1 - low));
      file.ReadExactly(low, buffer.data(), buffer.size());
    }
    return buffer[static_cast<size_t>(at - low)];
  };
  std::string text;
  while (end > 0) {
    // The line end in front of END: LF (with the CR before it, if any) or CR.
    uint64_t line_end = end - 1;
    if (byte_at(line_end) == '\n' && line_end > 0 && byte_at(line_end - 1) == '\r') --line_end;
    uint64_t start = line_end;
    while (start > 0) {
      const char c = byte_at(start - 1);
      if (c == '\r' || c == '\n') break;
      --start;
    }
    text.resize(static_cast<size_t>(std::min<uint64_t>(line_end - start, kMaxLineLength)));
    if (start >= low && start + text.size() <= low + buffer.size()) {
      text.assign(buffer, static_cast<size_t>(start - low), text.size());
    } else if (!text.empty()) {
      file.ReadExactly(start, text.data(), text.size());
    }
    if (!visit(text)) return;
    end = start;
  }
}

}  // namespace tolvane
