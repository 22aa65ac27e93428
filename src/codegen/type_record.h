// The record name of a design data type in error texts, written the way Go's
// %T verb names a type ("*expr.Object", "expr.Primitive", "<nil>"), so
// internal errors about types read the same whichever generator raised them.
#pragma once

#include <string>

#include "dsl/engine/data_type.h"

namespace quorvel::codegen {

std::string TypeRecordName(const dsl::engine::DataType* t);

}  // namespace quorvel::codegen
