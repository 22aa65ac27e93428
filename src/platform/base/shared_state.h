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

// Called by the accessors of the shared state. In a debug build, when a
// guard is set and the calling thread does not hold the lock, ends the
// process with "<what> reached without the generation lock". Compiles to
// nothing where NDEBUG is defined (release builds).
inline void AssertSharedStateHeld([[maybe_unused]] const char* what) {
#ifndef NDEBUG
  HoldsLock holds = detail::sharedStateGuard.load();
  if (holds != nullptr && !holds()) {
    std::fprintf(stderr, "%s reached without the generation lock\n", what);
    std::abort();
  }
#endif
}

}  // namespace quorvel::platform::base
