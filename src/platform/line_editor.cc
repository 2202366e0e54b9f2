/*
 * Applies one key at a time to the held line and tells the caller what changed, so that an echo
 * can follow it.
 */
#include "platform/line_editor.h"

namespace tolvane {

LineEditor::Result LineEditor::Take(char key) {
  const auto byte = static_cast<unsigned char>(key);
  if (key == '\r' || key == '\n') return Result::kEnded;
  if (key == '\b' || byte == 0x7F) {
    if (line_.empty()) return Result::kIgnored;
    line_.pop_back();
    return Result::kTakenBack;
  }
  if (byte < 0x20 || line_.size() >= max_length_) return Result::kIgnored;
  line_ += key;
  return Result::kTaken;
}

}  // namespace tolvane
