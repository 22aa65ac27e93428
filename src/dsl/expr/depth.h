// How deep recursive walks over the design's types may go.
#pragma once

#include "dsl/engine/data_type.h"

namespace quorvel::dsl::expr {

// Schemas may nest this many levels (a child of one schema is of a second
// schema, whose child is of a third, ...); the schema reader refuses
// deeper designs. Real designs nest a handful of levels.
inline constexpr int kMaxSchemaNesting = 500;

// Recursive walks over types (copies, flattening, type naming, document
// building) stop after this many levels. That leaves room above
// kMaxSchemaNesting for the levels that derived types add (request and
// response bodies, payloads, views), and stays far below what overflows a
// stack. The deepest walk, the OpenAPI document builder, takes about 1 KiB
// a level in an optimised build (500 levels fit in 512 KiB); the main
// thread and the web service's workers get the process's stack limit, or
// 2 MiB when it is unlimited.
inline constexpr int kMaxWalkDepth = kMaxSchemaNesting + 100;

// One level of a recursive walk, counted in depth while it lives. Going past
// kMaxWalkDepth throws InternalError "type <name> nests deeper than 600
// levels": designs that were read never get there.
class WalkLevel {
 public:
  WalkLevel(int& depth, const engine::DataType* type) : depth_(depth) {
    if (++depth_ > kMaxWalkDepth) {
      --depth_;
      TooDeep(type);
    }
  }
  ~WalkLevel() { --depth_; }
  WalkLevel(const WalkLevel&) = delete;
  WalkLevel& operator=(const WalkLevel&) = delete;

 private:
  [[noreturn]] static void TooDeep(const engine::DataType* type);
  int& depth_;
};

}  // namespace quorvel::dsl::expr
