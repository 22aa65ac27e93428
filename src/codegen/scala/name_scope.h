// Scala type expressions for design attributes. Optionality follows the
// design's required flag: a value that is not required is wrapped in
// Option[...]. User types are named by their design names alone (no unique
// naming as in Go).
#pragma once

#include <string>
#include <string_view>

#include "dsl/expr/attribute.h"

namespace quorvel::codegen::scala {

// Groups the Scala naming operations; it holds no state.
class NameScope {
 public:
  // The Scala type of the attribute: List[...], Map[K,V], a parenthesised
  // field list "(\n\tname: T,\n...)" for an inline object, a primitive's
  // Scala name or a user type's name; wrapped in Option[...] unless the
  // attribute is required. forceNoOption never wraps (maps excepted),
  // forceOption always wraps (maps excepted); array elements and map keys
  // and values are never wrapped. ptr and useDefault change nothing.
  // Internal error "unknown data type %T" for a type of no known family.
  std::string ScalaTypeDef(dsl::expr::AttributeExpr* att, bool ptr, bool useDefault, bool forceNoOption,
                           bool forceOption) const;
  // ScalaFullTypeName without a package.
  std::string ScalaTypeName(dsl::expr::AttributeExpr* att) const;
  // The Scala name of the attribute's type; a user type is its upper camel
  // case name, prefixed by "pkg." when pkg is not empty.
  std::string ScalaFullTypeName(dsl::expr::AttributeExpr* att, std::string_view pkg) const;
  // The same as ScalaFullTypeName.
  std::string ScalaFullTypeRef(dsl::expr::AttributeExpr* att, std::string_view pkg) const;
};

// Whether the attribute is required for Scala naming: its own validation's
// required list is present and not empty.
bool IsRequiredAttribute(const dsl::expr::AttributeExpr* att);

// The Scala name of a primitive by kind (Boolean, Int, Long, Float, Double,
// String, Byte, Any); internal error "cannot compute native Scala type for
// %T" otherwise.
std::string ScalaNativeTypeName(const dsl::expr::DataType* t);

// A design type name mapped straight to a Scala type: array List[String],
// int32 Int, int64 Long, float32 Float, float64 Double, datetime String,
// any other name its upper camel case (string String, uint32 Uint32, a
// schema name its camel case).
std::string ScalaNativeTypeNameFromAttributeTypeName(std::string_view typeName);

}  // namespace quorvel::codegen::scala
