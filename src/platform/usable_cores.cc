#include "platform/usable_cores.h"

#include <sched.h>

#include <thread>

namespace tolvane {

size_t UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<size_t>(count);
  }
  // A mask too big for cpu_set_t (more than 1024 CPUs): the machine's count.
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

}  // namespace tolvane
