// The real number generator, started from the system's entropy.
#pragma once

#include <random>

#include "platform/random_source.h"

namespace tolvane {

class SystemRandom : public RandomSource {
 public:
  SystemRandom() : engine_(std::random_device{}()) {}
  int NextColour() override { return std::uniform_int_distribution<int>(0, 14)(engine_); }

 private:
  std::minstd_rand engine_;
};

}  // namespace tolvane
