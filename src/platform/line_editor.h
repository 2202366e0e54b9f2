// The editing rules of a typed line, shared by the screen console (which
// echoes as it goes) and plain mode (which feeds a whole input line
// through them), so a scripted answer means the same in both.
//
// Printable keys (blank and up, DEL excepted, CP437 bytes above 127
// included) are taken while the line is shorter than its limit; ^H and
// DEL take back the last one; Enter ('\r' or '\n') ends the line; every
// other control key is ignored.
#pragma once

#include <cstddef>
#include <string>

namespace tolvane {

class LineEditor {
 public:
  enum class Result { kTaken, kTakenBack, kIgnored, kEnded };

  explicit LineEditor(size_t max_length) : max_length_(max_length) {}

  Result Take(char key);
  const std::string& line() const { return line_; }

 private:
  size_t max_length_;
  std::string line_;
};

}  // namespace tolvane
