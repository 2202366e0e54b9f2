// The speaker of a machine without a PC speaker: a tone becomes the
// console's beep (the terminal bell; nothing in plain mode).
#pragma once

#include "platform/console.h"
#include "platform/speaker.h"

namespace tolvane {

class ConsoleSpeaker : public Speaker {
 public:
  explicit ConsoleSpeaker(Console& console) : console_(console) {}
  void Tone(int /*hertz*/, int /*milliseconds*/) override { console_.Beep(); }

 private:
  Console& console_;
};

}  // namespace tolvane
