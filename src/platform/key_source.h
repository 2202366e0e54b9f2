// Where a model console's key presses come from: the terminal's key
// reader, or a script in tests. Keys arrive decoded: one CP437 byte per
// key, Enter as '\r', and every cursor, editing or function key as
// kExtendedKey.
#pragma once

#include <optional>

namespace tolvane {

// A key the terminal sends as an escape sequence (an arrow, Delete, F5)
// is one key press: the browser shows its next poster for it as for any
// other key. It arrives as NUL, the byte the PC's extended keys begin
// with; the line editor ignores it like any control key, and no prompt
// takes it as an answer.
inline constexpr char kExtendedKey = '\0';

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next key; nullopt once input has ended for good.
  virtual std::optional<char> NextKey() = 0;
};

}  // namespace tolvane
