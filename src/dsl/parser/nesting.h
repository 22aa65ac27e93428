// How deep the schemas of a design nest, checked once they are read, so
// that no later walk over the design runs out of stack.
#pragma once

#include "dsl/expr/root.h"
#include "platform/base/result.h"

namespace quorvel::dsl::parser {

// Fails when a chain of schemas, each holding the next (as a child, an array
// element or a map entry), is longer than kMaxSchemaNesting (dsl/expr/
// depth.h), with the schema reader's error for the first schema that
// starts such a chain: "Schema:T0 Error:schema的嵌套超过了500层(从T0到T500)".
// Recursive schemas are fine: a walk meets each schema of a cycle once, so
// a cycle counts as deep as the schemas in it.
platform::base::Status CheckSchemaNesting(const expr::RootExpr& root);

}  // namespace quorvel::dsl::parser
