// Running a few independent pieces of work at once: a big log is read and
// checked on several threads (the pass in front of the marker, the
// journal's entries of a move). The calling thread takes piece 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "platform/usable_cores.h"

namespace tolvane {

// How many threads read a big file at once unless told otherwise: as many
// as the cores the run may use, up to 4; 1 (the calling thread alone) on
// one core.
inline size_t ReadingThreads() { return std::clamp<size_t>(UsableCores(), 1, 4); }

// Runs WORK(0) to WORK(N - 1) at once and waits for all of them. Returns
// what each threw (null where it returned), for the caller to report as a
// run one piece after the other would.
inline std::vector<std::exception_ptr> RunInParallel(size_t n,
                                                     const std::function<void(size_t)>& work) {
  std::vector<std::exception_ptr> errors(n);
  auto piece = [&](size_t i) {
    try {
      work(i);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < n; ++i) helpers.emplace_back(piece, i);
  if (n > 0) piece(0);
  for (std::thread& helper : helpers) helper.join();
  return errors;
}

}  // namespace tolvane
