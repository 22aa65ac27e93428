/*
 * Throws the InternalError that ends a too deep recursive walk, using "(none)" as the name of a
 * null type.
 */
#include "dsl/expr/depth.h"

#include <string>

#include "platform/base/result.h"

namespace quorvel::dsl::expr {

void WalkLevel::TooDeep(const engine::DataType* type) {
  throw platform::base::InternalError("type " + (type ? type->Name() : std::string("(none)")) +
                                      " nests deeper than " + std::to_string(kMaxWalkDepth) + " levels");
}

}  // namespace quorvel::dsl::expr
