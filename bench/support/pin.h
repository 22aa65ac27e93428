// Comparisons with another program are made on one core: the process pins
// itself, and so every child it starts, to the CPU it is running on.
#pragma once

#include <sched.h>

namespace quorvel::bench {

// Returns the CPU both sides now run on, or -1 when the process could not be
// pinned.
inline int PinToOneCpu() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return -1;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
}

}  // namespace quorvel::bench
