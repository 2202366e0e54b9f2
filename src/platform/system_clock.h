// The real clock: the local date from the system, real sleeps.
#pragma once

#include "platform/clock.h"

namespace tolvane {

class SystemClock : public Clock {
 public:
  Date Today() override;
  void Sleep(int milliseconds) override;
  long long NowMilliseconds() override;
  long long WallClockNanoseconds() override;
};

}  // namespace tolvane
