/*
 * Builds Scala type text by walking a design type recursively, one branch for each type family.
 * ScalaTypeDef adds Option[...] by the required flag and the force flags, while ScalaFullTypeName
 * gives the bare name and can prefix user types with a package. The two call each other: user
 * types inside a definition go to the naming side, and inline objects met while naming come back
 * for their field list. Both share one depth counter per thread, and both end in an internal error
 * when no family matches.
 */
#include "codegen/scala/name_scope.h"

#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "codegen/type_record.h"
#include "dsl/expr/depth.h"
#include "dsl/expr/schema.h"
#include "platform/base/result.h"

namespace quorvel::codegen::scala {

namespace expr = ::quorvel::dsl::expr;

namespace engine = ::quorvel::dsl::engine;

namespace {

// Being noreturn, it can end the naming methods without a return value after it. A null type is
// reported as "<nil>".
[[noreturn]] void UnknownType(const expr::DataType* t) {
  throw platform::base::InternalError("unknown data type " + TypeRecordName(t));
}

std::string Option(const std::string& inner) { return "Option[" + inner + "]"; }

// Levels of type naming under way on this thread: inline objects, lists
// and maps are named from the names of what they hold.
thread_local int namingDepth = 0;

}  // namespace

// An absent validation and an empty required list both count as not required, so such an attribute
// gets Option[...] by default.
bool IsRequiredAttribute(const expr::AttributeExpr* att) {
  return att != nullptr && att->Validation != nullptr && !att->Validation->Required.empty();
}

std::string NameScope::ScalaTypeDef(expr::AttributeExpr* att, bool ptr, bool useDefault,
                                    bool forceNoOption, bool forceOption) const {
  expr::DataType* t = att ? att->Type : nullptr;
  // Both recursive methods open their level on the same counter before they descend, so a chain
  // that alternates between them is counted as one nesting.
  expr::WalkLevel level(namingDepth, t);
  bool required = IsRequiredAttribute(att);
  if (auto* array = expr::TypeAs<expr::Array>(t)) {
    // The element is named with forceNoOption set, so an optional list of strings becomes
    // Option[List[String]], without a second Option around String.
    std::string list = "List[" + ScalaTypeDef(array->ElemType, ptr, useDefault, true, false) + "]";
    if (forceOption) return Option(list);
    return required ? list : Option(list);
  }
  if (auto* prim = expr::TypeAs<expr::Primitive>(t)) {
    std::string native = ScalaNativeTypeName(prim);
    // forceNoOption is tested first and wins if both force flags are set; with neither set, the
    // required flag decides.
    if (forceNoOption || (!forceOption && required)) return native;
    return Option(native);
  }
  if (auto* object = expr::TypeAs<expr::Object>(t)) {
    std::string out = "(";
    // A field named like a keyword, or with characters no plain identifier
    // holds, is written in backquotes and keeps its design name.
    for (const expr::NamedAttributeExpr& child : *object) {
      // The force flags pass on to each field and the object itself gets no Option. With no flag
      // set, a required integer id and an optional string note give "(\n\tid: Int,\n\tnote:
      // Option[String],\n)"; the comma after the last field stays.
      out += "\n\t" + policy::ScalaIdentifier(child.Name) + ": " +
             ScalaTypeDef(child.Attribute, ptr, useDefault, forceNoOption, forceOption) + ",";
    }
    out += "\n)";
    return out;
  }
  if (auto* map = expr::TypeAs<expr::Map>(t)) {
    std::string inner = "Map[" + ScalaTypeDef(map->KeyType, ptr, useDefault, true, false) + "," +
                        ScalaTypeDef(map->ElemType, ptr, useDefault, true, false) + "]";
    // Only the required flag counts for a map; neither force flag is read.
    return required ? inner : Option(inner);
  }
  if (expr::TypeAs<expr::CustomType>(t)) {
    std::string name = ScalaTypeName(att);
    if (forceNoOption || (!forceOption && required)) return name;
    return Option(name);
  }
  UnknownType(t);
}

std::string NameScope::ScalaTypeName(expr::AttributeExpr* att) const { return ScalaFullTypeName(att, ""); }

std::string NameScope::ScalaFullTypeName(expr::AttributeExpr* att, std::string_view pkg) const {
  expr::DataType* t = att ? att->Type : nullptr;
  expr::WalkLevel level(namingDepth, t);
  if (auto* array = expr::TypeAs<expr::Array>(t)) return "List[" + ScalaFullTypeRef(array->ElemType, pkg) + "]";
  if (auto* prim = expr::TypeAs<expr::Primitive>(t)) return ScalaNativeTypeName(prim);
  // With every flag false, each field's own required flag decides its Option, even though the
  // names built around this object carry none.
  if (expr::TypeAs<expr::Object>(t)) return ScalaTypeDef(att, false, false, false, false);
  if (auto* map = expr::TypeAs<expr::Map>(t)) {
    return "Map[" + ScalaFullTypeRef(map->KeyType, pkg) + "," + ScalaFullTypeRef(map->ElemType, pkg) + "]";
  }
  if (auto* user = expr::TypeAs<expr::CustomType>(t)) {
    std::string name = CamelCase(user->Name(), true, false);
    if (pkg.empty()) return name;
    // With pkg "api", a type whose camel case name is Order gives "api.Order".
    return std::string(pkg) + "." + name;
  }
  UnknownType(t);
}

std::string NameScope::ScalaFullTypeRef(expr::AttributeExpr* att, std::string_view pkg) const {
  return ScalaFullTypeName(att, pkg);
}

std::string ScalaNativeTypeName(const expr::DataType* t) {
  if (t != nullptr) {
    switch (t->Kind()) {
      case engine::BooleanKind: return "Boolean";
      case engine::IntKind:
      case engine::Int32Kind:
      // Scala has no unsigned integer primitives, so unsigned kinds share the name of the signed
      // kind of their width.
      case engine::UIntKind:
      case engine::UInt32Kind: return "Int";
      case engine::Int64Kind:
      case engine::UInt64Kind: return "Long";
      case engine::Float32Kind: return "Float";
      case engine::Float64Kind: return "Double";
      case engine::StringKind:
      case engine::TimeKind: return "String";
      case engine::BytesKind: return "Byte";
      case engine::AnyKind: return "Any";
      // Kinds without a native name, such as arrays and maps, leave the switch and reach the same
      // throw as a null type.
      default: break;
    }
  }
  throw platform::base::InternalError("cannot compute native Scala type for " + TypeRecordName(t));
}

std::string ScalaNativeTypeNameFromAttributeTypeName(std::string_view typeName) {
  // The name alone tells nothing of the elements, so they are taken as strings. Names are compared
  // exactly, case included.
  if (typeName == "array") return "List[String]";
  if (typeName == "int32") return "Int";
  if (typeName == "int64") return "Long";
  if (typeName == "float32") return "Float";
  if (typeName == "float64") return "Double";
  if (typeName == "datetime") return "String";
  return CamelCase(typeName, true, false);
}

}  // namespace quorvel::codegen::scala
