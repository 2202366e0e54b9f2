// A small, fully specified number generator (splitmix64) for generated
// test and benchmark data: the same start gives the same numbers with
// every compiler and library, which the standard distributions do not
// promise, so a failing case or a benchmark log can be made again.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvane {

class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t start) : state_(start) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to N - 1.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  // True PERCENT times in a hundred.
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  // At least 0, below 1.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(static_cast<uint32_t>(items.size()))];
  }

 private:
  uint64_t state_;
};

}  // namespace tolvane
