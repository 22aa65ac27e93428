// The whole design model in one include.
//
// Records are allocated with New<T>(...) (arena.h) in the design root's
// arena and live until the root's next ResetRoot; pointers between records
// are non-owning. Root() is the one design root, Empty() the shared empty
// schema, the primitives are the constants Boolean ... Any (types.h).
// Start-up: engine::Reset(), then InitDesignModel(), then
// engine::RegisterRoot(&Root()) and the parsers.
#pragma once

#include "dsl/expr/arena.h"
#include "dsl/expr/attribute.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/http.h"
#include "dsl/expr/mapped.h"
#include "dsl/expr/root.h"
#include "dsl/expr/schema.h"
#include "dsl/expr/service.h"
#include "dsl/expr/types.h"
