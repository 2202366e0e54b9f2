// A streaming reader of the title door's log that tells where every line
// lies: its offsets, its line end and its first 255 characters. It reads
// the file in large chunks and looks for line ends eight bytes at a time,
// so a pass over a log of hundreds of megabytes costs little more than
// reading it, and its memory does not grow with the log or with a line.
//
// The lines are those the text rules give (platform/text_file.h): a CR, a
// CR LF or a lone LF ends a line, 0x1A ends the text. Only complete lines
// are handed out. The last line of the text is incomplete when no line
// end follows it, or only a CR at the file's physical end (its LF may be
// on the way): the title door may be half-way through writing it. Such a
// line is left to the next run; the one exception is a last line that
// is a marker line (below): it is a marker that lost its line end, and is
// handed out with kNone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/text_file.h"

namespace tolvane {

inline constexpr char kMarkerCharacter = static_cast<char>(0xAF);

// A marker line is the marker character alone, or followed by nothing but
// blanks. Any other line is the door's, whatever its first character: a
// caller's handle may begin with the marker character ("»SHADOW«").
inline bool IsMarkerLine(std::string_view text) {
  return !text.empty() && text[0] == kMarkerCharacter &&
         text.find_first_not_of(' ', 1) == std::string_view::npos;
}

enum class LineEnd { kCrLf, kCr, kLf, kNone };

struct LogLine {
  uint64_t start = 0;
  uint64_t end = 0;       // behind the line end
  std::string_view text;  // the first 255 characters; valid until the next read
  uint64_t length = 0;    // characters in front of the line end, uncut
  LineEnd ending = LineEnd::kCrLf;

  bool IsMarker() const { return IsMarkerLine(text); }
  // Exactly the EndMarker, as the program writes it.
  bool IsEndMarker() const { return text.size() == 1 && text[0] == kMarkerCharacter; }
  // True when a rewrite of the log gives the line back byte for byte.
  bool WrittenAsRead() const { return ending == LineEnd::kCrLf && length <= kMaxLineLength; }
  // True when the marker may move over the line in place: the line keeps
  // its bytes, so it may end with CR LF or, as a door on Linux writes it,
  // with LF alone. A rewrite would give an LF-ended line CR LF.
  bool MovesInPlace() const {
    return (ending == LineEnd::kCrLf || ending == LineEnd::kLf) && length <= kMaxLineLength;
  }
};

class LogLineReader {
 public:
  static constexpr size_t kChunk = 1 << 18;

  explicit LogLineReader(File& file, uint64_t start = 0, size_t chunk = kChunk);

  // The next complete line; false once the text has no complete line left.
  bool Next(LogLine* line);

  // Valid after Next returned false.
  // Behind the last complete line: where the part left to the next run begins.
  uint64_t complete_end() const { return complete_end_; }
  // Where the text ends: the offset of a 0x1A byte, or the file's end as read.
  uint64_t text_end() const { return text_end_; }
  // The first 255 characters of an incomplete last line.
  std::string_view tail_text() const { return kept_; }

 private:
  bool Refill();
  // Moves the part of the current line in the buffer into kept_.
  void KeepSegment(size_t end);
  bool Finish(LogLine* line, size_t terminator, LineEnd ending, size_t after);
  bool EndOfText(LogLine* line, bool pending_cr);

  File& file_;
  size_t chunk_;
  std::string buffer_;
  uint64_t buffer_offset_;  // file offset of buffer_[0]
  size_t length_ = 0;       // valid bytes in buffer_
  size_t position_ = 0;
  bool done_ = false;

  // The line being read.
  uint64_t line_start_ = 0;
  size_t segment_start_ = 0;  // where its unkept part begins in buffer_
  bool spanning_ = false;     // part of it is already in kept_
  uint64_t line_length_ = 0;
  std::string kept_;

  uint64_t complete_end_ = 0;
  uint64_t text_end_ = 0;
};

}  // namespace tolvane
