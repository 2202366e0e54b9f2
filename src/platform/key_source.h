// Where a model console's key presses come from: the terminal's key
// reader, or a script in tests. Keys arrive decoded: one CP437 byte per
// key, Enter as '\r'; cursor and function keys never reach this far.
#pragma once

#include <optional>

namespace tolvane {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next key; nullopt once input has ended for good.
  virtual std::optional<char> NextKey() = 0;
};

}  // namespace tolvane
