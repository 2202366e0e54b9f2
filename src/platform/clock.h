// The system date and waiting, behind an interface so tests set the date
// and record waits instead of sleeping.
#pragma once

namespace tolvane {

struct Date {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() = 0;
  virtual void Sleep(int milliseconds) = 0;
  // Milliseconds from an arbitrary start, for timeouts.
  virtual long long NowMilliseconds() = 0;
  // The time of day in nanoseconds since the epoch: the clock that file
  // change times are taken from.
  virtual long long WallClockNanoseconds() = 0;
};

}  // namespace tolvane
