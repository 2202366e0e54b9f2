// Recording fakes of the small platform services: a clock whose date the
// test sets and whose sleeps are recorded, a speaker that records tones,
// and a number generator that plays back a list.
#pragma once

#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/speaker.h"

namespace tolvane {

class FakeClock : public Clock {
 public:
  Date today{1997, 3, 7};
  std::vector<int> sleeps;
  long long now = 0;
  // The time of day: 1997-03-07, moved on by the sleeps.
  long long wall_ns = 857'692'800'000'000'000;

  Date Today() override { return today; }
  void Sleep(int milliseconds) override {
    sleeps.push_back(milliseconds);
    now += milliseconds;
    wall_ns += milliseconds * 1'000'000LL;
  }
  long long NowMilliseconds() override { return now; }
  long long WallClockNanoseconds() override { return wall_ns; }
};

class FakeSpeaker : public Speaker {
 public:
  std::vector<std::pair<int, int>> tones;
  void Tone(int hertz, int milliseconds) override { tones.emplace_back(hertz, milliseconds); }
};

class FakeRandom : public RandomSource {
 public:
  std::vector<int> values{3};
  size_t next = 0;
  int NextColour() override { return values[next++ % values.size()]; }
};

}  // namespace tolvane
