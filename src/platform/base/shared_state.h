// Who may reach the state that every generation of the process shares.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace quorvel::platform::base {

// The design root, the generator registry and the OpenAPI definitions table
// are rebuilt by each generation and shared by all of them. The command line
// runs one generation and needs no guard. The web service runs requests on
// many threads and lets a generation reach that state only under its
// generation lock; before it serves it hands over here the test of whether
// the calling thread holds that lock.
using HoldsLock = bool (*)();

namespace detail {
inline std::atomic<HoldsLock> sharedStateGuard{nullptr};
}  // namespace detail

// Sets (or, with nullptr, clears) the guard of the shared state.
inline void GuardSharedState(HoldsLock holds) { detail::sharedStateGuard.store(holds); }

// Called by the accessors of the shared state. When a guard is set and the
// calling thread does not hold the lock, ends the process with "<what>
// reached without the generation lock": a generation that raced another
// would write files from a design that is neither one's. Every build checks:
// without a guard it costs a load and a compare, with one a call that reads
// a flag of the thread, far below anything measurable in a generation.
inline void AssertSharedStateHeld(const char* what) {
  HoldsLock holds = detail::sharedStateGuard.load(std::memory_order_acquire);
  if (holds != nullptr && !holds()) {
    std::fprintf(stderr, "%s reached without the generation lock\n", what);
    std::abort();
  }
}

}  // namespace quorvel::platform::base
