// The process-wide start-up that the design-file driver relies on: the
// evaluation context (whose roots the core hands to every generator) and
// the naming tables.
#pragma once

#include "codegen/naming.h"
#include "dsl/engine/engine.h"

namespace quorvel::maubrey::testing {

inline void StartUpOnce() {
  static const bool done = [] {
    dsl::engine::Reset();
    quorvel::codegen::InitNamingTables();
    return true;
  }();
  (void)done;
}

}  // namespace quorvel::maubrey::testing
