// The keys typed on a terminal in raw mode: reads the bytes from a file
// descriptor, waits a short while after a lone ESC to see whether a
// sequence follows, and hands on the KeyDecoder's keys. Ctrl-C, which raw
// mode delivers as byte 3 instead of a signal, ends the program with exit
// code 130 and no report, the way an interrupted program ends.
//
// Beside the keys it watches a wake descriptor, which the console's
// signal handlers write to when the terminal is resized or the program
// continues after a stop, so that such news reaches the console at once,
// also while it waits for a key. What to do about the news, about Ctrl-Z
// (byte 26 in raw mode) and whether a key counts at all is the console's
// to decide (Events).
#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/key_source.h"

namespace tolvane {

class TerminalKeyReader : public KeySource {
 public:
  class Events {
   public:
    virtual ~Events() = default;
    // The wake descriptor had news (it has been emptied).
    virtual void Woken() = 0;
    // Ctrl-Z was typed; returns once the program goes on.
    virtual void Suspend() = 0;
    // False while the screen cannot be shown: keys typed then are
    // dropped, as nobody sees what they would answer.
    virtual bool TakesKeys() = 0;
  };

  // FD and WAKE_FD (-1 for none) must stay open and CLOCK alive for the
  // reader's lifetime.
  TerminalKeyReader(int fd, int wake_fd, Clock& clock)
      : fd_(fd), wake_fd_(wake_fd), clock_(clock) {}

  // EVENTS, when set, must outlive the reader's use.
  void SetEvents(Events* events) { events_ = events; }

  // Nullopt when the terminal reports the end of input or is gone.
  std::optional<char> NextKey() override;

 private:
  // Empties the wake descriptor and tells the console.
  void Wake();

  int fd_;
  int wake_fd_;
  Clock& clock_;
  Events* events_ = nullptr;
  KeyDecoder decoder_;
  std::string keys_;  // decoded, not yet handed on
  long long last_byte_ms_ = 0;
};

}  // namespace tolvane
