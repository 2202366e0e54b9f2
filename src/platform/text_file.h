// Text files with the DOS rules every job relies on.
//
// Reading: a line ends at CR (an LF right after it belongs to the line
// end) or at a lone LF, so files edited on Linux work too. At most 255
// characters of a line are kept; the rest up to the line end is skipped.
// The byte 0x1A ends the file like its physical end, and reading past the
// end gives empty lines. Writing: every line ends with CR LF. Both sides
// buffer; the writer's destructor does not flush (a stop must not write
// half a file), so call Flush() before the file is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tolvane {

inline constexpr size_t kMaxLineLength = 255;
inline constexpr char kEndOfFileByte = 0x1A;

class TextReader {
 public:
  explicit TextReader(File& file, uint64_t start = 0);

  // True at the physical end or at a 0x1A byte.
  bool AtEnd();
  // The next line, at most 255 characters; empty past the end.
  std::string ReadLine();
  // The offset just behind what has been consumed.
  uint64_t Offset() const { return buffer_start_ + position_; }

 private:
  bool Fill();  // false at the physical end
  int Peek();   // next byte or -1 at the end (0x1A counts as the end)

  File& file_;
  std::string buffer_;
  uint64_t buffer_start_;
  size_t position_ = 0;
  bool at_physical_end_ = false;
};

class TextWriter {
 public:
  // Writes from START on (the file's end for appending).
  explicit TextWriter(File& file, uint64_t start = 0) : file_(file), offset_(start) {}

  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void Flush();
  uint64_t Offset() const { return offset_ + buffer_.size(); }

 private:
  File& file_;
  uint64_t offset_;
  std::string buffer_;
};

}  // namespace tolvane
