#include "display/overlay_entry.h"

#include "platform/text_file.h"

namespace tolvane {

std::string OverlayEntry(std::string_view line, std::string_view entry, size_t column) {
  const size_t at = column - 1;
  std::string result(line);
  if (result.size() < at) {
    result.append(entry);
  } else {
    result.insert(at, entry);
  }
  if (result.size() > kMaxLineLength) result.resize(kMaxLineLength);
  // The characters that followed the inserted entry make room for it.
  const size_t behind = at + entry.size();
  if (behind < result.size()) result.erase(behind, entry.size());
  return result;
}

}  // namespace tolvane
