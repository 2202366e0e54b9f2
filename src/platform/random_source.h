// The number generator behind the ranking indicator's colours.
#pragma once

namespace tolvane {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A whole number from 0 to 14, each equally likely.
  virtual int NextColour() = 0;
};

}  // namespace tolvane
