// Turns the bytes a terminal sends for key presses into the keys the
// console hands on: one CP437 byte per key. UTF-8 characters become their
// CP437 byte ('?' when the code page lacks them or the bytes are broken),
// Enter arrives as '\r' whether the terminal sends CR or LF, and the
// escape sequence of a cursor, function or editing key becomes one
// kExtendedKey (key_source.h).
//
// A lone ESC and the start of an escape sequence begin with the same byte;
// what tells them apart is time: a sequence's bytes come together, a
// person presses ESC alone. The decoder reads no clock. It is told how
// long after the byte before each byte came, and when nothing came for a
// while, so its rules can be tested with made-up times.
#pragma once

#include <string>

namespace tolvane {

class KeyDecoder {
 public:
  // Bytes this far apart or further belong to separate keys.
  static constexpr long long kSequenceGapMs = 100;

  // Takes BYTE, which arrived ELAPSED_MS after the previous byte; returns
  // the keys it completes, none or several.
  std::string Feed(unsigned char byte, long long elapsed_ms);

  // Nothing has arrived for ELAPSED_MS since the last byte; returns the
  // keys that waiting has completed (a lone ESC, a '?' for a cut UTF-8
  // character) once the gap is long enough.
  std::string Idle(long long elapsed_ms);

  // True while bytes are held back to see what follows; the reader should
  // then wait no longer than kSequenceGapMs for the next byte before it
  // calls Idle().
  bool Waiting() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kControlSequence, kSingleShift, kUtf8 };

  void Ground(unsigned char byte, std::string& keys);
  void Flush(std::string& keys);

  State state_ = State::kGround;
  int sequence_length_ = 0;
  int utf8_needed_ = 0;
  std::string utf8_;
};

}  // namespace tolvane
