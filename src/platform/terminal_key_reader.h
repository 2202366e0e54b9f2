// The keys typed on a terminal in raw mode: reads the bytes from a file
// descriptor, waits a short while after a lone ESC to see whether a
// sequence follows, and hands on the KeyDecoder's keys. Ctrl-C, which raw
// mode delivers as byte 3 instead of a signal, ends the program with exit
// code 130 and no report, the way an interrupted program ends.
#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/key_source.h"

namespace tolvane {

class TerminalKeyReader : public KeySource {
 public:
  // FD must stay open and CLOCK alive for the reader's lifetime.
  TerminalKeyReader(int fd, Clock& clock) : fd_(fd), clock_(clock) {}

  // Nullopt when the terminal reports the end of input or is gone.
  std::optional<char> NextKey() override;

 private:
  int fd_;
  Clock& clock_;
  KeyDecoder decoder_;
  std::string keys_;  // decoded, not yet handed on
  long long last_byte_ms_ = 0;
};

}  // namespace tolvane
