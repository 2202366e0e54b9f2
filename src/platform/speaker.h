// The PC speaker.
#pragma once

namespace tolvane {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(int hertz, int milliseconds) = 0;
};

}  // namespace tolvane
