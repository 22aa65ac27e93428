// Deep copies, flattening of nested objects, and the type accessors that see
// through schemas.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "dsl/expr/attribute.h"

namespace quorvel::dsl::expr {

class Object;
class Array;
class Map;

// The state of one deep copy. A copier is used for one copy run only: it
// maps each user type's name to its copy (so recursive schemas copy once and
// refer to their own copy) and marks the attributes it makes with its run.
class dupper {
 public:
  dupper();
  // A deep copy; an attribute that this copier made is returned as it is.
  AttributeExpr* DupAttribute(AttributeExpr* att);
  // A deep copy of a type; the shared Empty schema and primitives are
  // returned themselves. InternalError "unknown type ..." for other families.
  DataType* DupType(DataType* t);

 private:
  std::map<std::string, CustomType*, std::less<>> uts;
  uint64_t run_;
};

// Copies with a fresh copier.
AttributeExpr* DupAttribute(AttributeExpr* att);
DataType* DupType(DataType* t);

// Stores the leaves of source into target, renaming the children of nested
// schemas and inline objects in place to "outer.inner". An object that
// contains itself, or a child without a type, is an error result.
platform::base::Status FlatObject(Object* target, Object* source);
// The same walk keeping the innermost names and renaming nothing.
platform::base::Status FlatObjectInMostName(Object* target, Object* source);

// The Object, Array, Map or Primitive behind a type, seeing through schemas
// (not result schemas); null when there is none.
Object* AsObject(DataType* t);
Array* AsArray(DataType* t);
Map* AsMap(DataType* t);
bool IsPrimitive(DataType* t);

}  // namespace quorvel::dsl::expr
