// How many processor cores this process may run on: the CPUs of its
// affinity mask (taskset, a cgroup's cpuset, a systemd CPUAffinity=), not
// the machine's count, so that a run held to one core starts no threads
// and one held to two starts no more than two can use.
#pragma once

#include <cstddef>

namespace tolvane {

// At least 1.
size_t UsableCores();

}  // namespace tolvane
