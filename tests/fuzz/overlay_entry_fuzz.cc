// OverlayEntry on arbitrary lines, entries and columns, against the rule
// it follows written out step by step: put the entry in before the
// column (or at the end of a shorter line), cut at 255, then take out as
// many characters behind the entry as it has, where there are any.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display/overlay_entry.h"

namespace {

std::string Reference(std::string_view line, std::string_view entry, size_t column) {
  std::string result;
  if (line.size() < column - 1) {
    result = std::string(line) + std::string(entry);
  } else {
    result = std::string(line.substr(0, column - 1)) + std::string(entry) +
             std::string(line.substr(column - 1));
  }
  if (result.size() > 255) result.resize(255);
  size_t behind = column - 1 + entry.size();  // position column + |entry|, from 0
  if (behind < result.size()) result.erase(behind, entry.size());
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: the column (1 to 256); byte 1: where the line ends and the
  // entry begins; the rest: the line and the entry, each at most 255.
  size_t column = static_cast<size_t>(data[0]) + 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t split = std::min<size_t>(data[1], rest.size());
  std::string_view line = rest.substr(0, std::min<size_t>(split, 255));
  std::string_view entry = rest.substr(split, 255);
  std::string got = tolvane::OverlayEntry(line, entry, column);
  if (got.size() > 255) std::abort();
  if (got != Reference(line, entry, column)) std::abort();
  return 0;
}
