/*
 * Writes Go type expressions for design attributes by walking their types recursively. Arrays,
 * maps and inline objects are spelled out from what they hold, while a user type contributes just
 * its name, so a user type that refers to itself does not make the walk endless. Those names come
 * from the scope's two maps, which means the order of calls decides which type gets the plain
 * name. InitReservedGo and InitNamingTables must have run before a user type or field is named,
 * since Goify throws otherwise.
 */
#include "codegen/golang/name_scope.h"

#include "codegen/golang/comment.h"
#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "codegen/type_record.h"
#include "dsl/expr/depth.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/schema.h"
#include "platform/base/result.h"
#include "platform/gostr/gostr.h"

namespace quorvel::codegen::golang {

namespace expr = ::quorvel::dsl::expr;

namespace engine = ::quorvel::dsl::engine;

namespace {

// Marked noreturn so that the functions returning a string can end with this call.
[[noreturn]] void UnknownType(const expr::DataType* t) {
  throw platform::base::InternalError("unknown data type " + TypeRecordName(t));
}

// Inline objects count here as well as user types holding an object, unlike in isRawStruct. An
// array of inline objects is therefore "[]*struct {" from GoTypeDef but "[]struct {" from
// GoFullTypeName.
bool ObjectLike(const expr::AttributeExpr* att) {
  return att != nullptr && expr::AsObject(att->Type) != nullptr;
}

// Only user types whose content is an object are referred to through
// pointers; inline objects and everything that is not object-like are used
// as they are.
bool isRawStruct(expr::DataType* t) {
  if (expr::TypeAs<expr::Object>(t)) return true;
  return expr::AsObject(t) == nullptr;
}

std::string Star(bool on) { return on ? "*" : ""; }

// Levels of type naming under way on this thread: inline objects, arrays
// and maps are named from the names of what they hold.
thread_local int namingDepth = 0;

}  // namespace

NameScope NewNameScope() { return NameScope(); }

// The hash alone identifies the type: on a later call with the same hash, name and suffixes are
// ignored.
std::string NameScope::HashedUniqueOf(const std::string& hash, std::string_view name,
                                      const std::vector<std::string>& suffixes) {
  auto it = names_.find(hash);
  if (it != names_.end()) return it->second;
  std::string unique = Unique(name, suffixes);
  names_[hash] = unique;
  return unique;
}

// Every name returned is recorded, generated ones included. With the suffix "Result", three
// requests for "User" give User, UserResult and UserResult1.
std::string NameScope::Unique(std::string_view name, const std::vector<std::string>& suffixes) {
  std::string base(name);
  auto used = counts_.find(base);
  if (used == counts_.end()) {
    counts_[base] = 1;
    return base;
  }
  int start = used->second;
  if (!suffixes.empty()) {
    std::string withSuffix = base + suffixes.front();
    auto suffixed = counts_.find(withSuffix);
    if (suffixed == counts_.end()) {
      counts_[withSuffix] = 1;
      return withSuffix;
    }
    base = withSuffix;
    start = suffixed->second;
  }
  // Counts are stored as 1 and never raised, so numbering starts at 1 and skips what is taken:
  // without suffixes, a third "User" tries User1 before it gets User2.
  for (int n = start;; ++n) {
    std::string candidate = base + std::to_string(n);
    if (counts_.find(candidate) == counts_.end()) {
      counts_[candidate] = 1;
      return candidate;
    }
  }
}

std::string NameScope::Name(std::string_view name) const {
  auto it = counts_.find(std::string(name));
  if (it == counts_.end()) return std::string(name);
  return std::string(name) + std::to_string(it->second + 1);
}

std::string NameScope::GoTypeDef(expr::AttributeExpr* att, bool ptr, bool useDefault) {
  expr::DataType* t = att ? att->Type : nullptr;
  // GoFullTypeName calls GoTypeDef for inline objects, so both count their nesting in the same
  // per-thread counter.
  expr::WalkLevel level(namingDepth, t);
  if (auto* array = expr::TypeAs<expr::Array>(t)) {
    return "[]" + Star(ObjectLike(array->ElemType)) + GoTypeDef(array->ElemType, ptr, useDefault);
  }
  if (auto* prim = expr::TypeAs<expr::Primitive>(t)) return GoNativeTypeName(prim);
  if (auto* object = expr::TypeAs<expr::Object>(t)) {
    std::string out = "struct {";
    for (const expr::NamedAttributeExpr& child : *object) {
      expr::AttributeExpr* c = child.Attribute;
      expr::DataType* ct = c ? c->Type : nullptr;
      std::string comment;
      // The line break ends the comment; without it the field would become part of the "//" line.
      if (c && !c->Description.empty()) comment = GoComment({c->Description}) + "\n\t";
      std::string fieldName = GoifyAtt(c, child.Name, true);
      bool pointer = ObjectLike(c) || att->IsPrimitivePointer(child.Name, useDefault);
      if (!pointer && ptr && expr::IsPrimitive(ct)) {
        engine::Kind k = ct->Kind();
        // Any and bytes get no pointer from ptr because interface{} and []byte can already be nil
        // in Go.
        pointer = k != engine::AnyKind && k != engine::BytesKind;
      }
      std::string fieldType = Star(pointer) + GoTypeDef(c, ptr, useDefault);
      out += "\n\t" + comment + fieldName + " " + fieldType + AttributeTags(att, c);
    }
    out += "\n}";
    return out;
  }
  if (auto* map = expr::TypeAs<expr::Map>(t)) {
    return "map[" + Star(ObjectLike(map->KeyType)) + GoTypeDef(map->KeyType, ptr, useDefault) + "]" +
           Star(ObjectLike(map->ElemType)) + GoTypeDef(map->ElemType, ptr, useDefault);
  }
  if (expr::TypeAs<expr::CustomType>(t)) return GoTypeName(att);
  UnknownType(t);
}

std::string NameScope::GoTypeName(expr::AttributeExpr* att) { return GoFullTypeName(att, ""); }

std::string NameScope::GoFullTypeName(expr::AttributeExpr* att, std::string_view pkg) {
  expr::DataType* t = att ? att->Type : nullptr;
  expr::WalkLevel level(namingDepth, t);
  if (auto* array = expr::TypeAs<expr::Array>(t)) return "[]" + GoFullTypeRef(array->ElemType, pkg);
  if (auto* prim = expr::TypeAs<expr::Primitive>(t)) return GoNativeTypeName(prim);
  if (expr::TypeAs<expr::Object>(t)) return GoTypeDef(att, false, false);
  if (auto* map = expr::TypeAs<expr::Map>(t)) {
    return "map[" + GoFullTypeRef(map->KeyType, pkg) + "]" + GoFullTypeRef(map->ElemType, pkg);
  }
  if (auto* user = expr::TypeAs<expr::CustomType>(t)) {
    // Two types called foo_bar and fooBar both convert to FooBar; their hashes differ, so the
    // second one named gets FooBar1.
    std::string name = HashedUnique(*user, Goify(user->Name(), true), {""});
    if (pkg.empty()) return name;
    return std::string(pkg) + "." + name;
  }
  UnknownType(t);
}

std::string NameScope::GoTypeRef(expr::AttributeExpr* att) { return GoFullTypeRef(att, ""); }

std::string NameScope::GoFullTypeRef(expr::AttributeExpr* att, std::string_view pkg) {
  std::string name = GoFullTypeName(att, pkg);
  // GoFullTypeName runs first and throws for a missing type, so a null type does not get as far as
  // isRawStruct.
  return isRawStruct(att ? att->Type : nullptr) ? name : "*" + name;
}

// Uses the same test as GoFullTypeRef, so the expression for a variable holding the struct has the
// pointer type that the reference names.
std::string NameScope::GoVar(std::string_view varName, expr::DataType* t) const {
  if (isRawStruct(t)) return std::string(varName);
  return "&" + std::string(varName);
}

std::string GoNativeTypeName(const expr::DataType* t) {
  if (t != nullptr) {
    switch (t->Kind()) {
      case engine::BooleanKind: return "bool";
      case engine::IntKind: return "int";
      case engine::Int32Kind: return "int32";
      case engine::Int64Kind: return "int64";
      case engine::UIntKind: return "uint";
      case engine::UInt32Kind: return "uint32";
      case engine::UInt64Kind: return "uint64";
      case engine::Float32Kind: return "float32";
      case engine::Float64Kind: return "float64";
      case engine::StringKind: return "string";
      case engine::TimeKind: return "time.Time";
      case engine::BytesKind: return "[]byte";
      case engine::AnyKind: return "interface{}";
      default: break;
    }
  }
  throw platform::base::InternalError("cannot compute native Go type for " + TypeRecordName(t));
}

// The key struct:tag:json with the values name and omitempty gives json:"name,omitempty" between
// back-quotes. The result begins with a blank, so GoTypeDef can append it directly to the field
// type.
std::string AttributeTags(const expr::AttributeExpr* parent, const expr::AttributeExpr* att) {
  static constexpr std::string_view kTagPrefix = "struct:tag:";
  if (att == nullptr || att->Meta == nullptr) return "";
  std::string pieces;
  // MetaExpr is an ordered map, so its keys come in ascending byte order.
  for (const auto& [key, values] : *att->Meta) {
    if (!key.starts_with(kTagPrefix)) continue;
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) joined += ",";
      joined += values[i];
    }
    if (!pieces.empty()) pieces += " ";
    // A tag value is read as a Go string literal: quotes and backslashes in
    // it are escaped so that it stays one value.
    pieces += key.substr(kTagPrefix.size()) + ":" + platform::gostr::Quote(joined);
  }
  if (pieces.empty()) return "";
  // A back-quoted literal cannot hold a back-quote, and loses carriage
  // returns; such a tag is written as a double-quoted literal.
  if (pieces.find_first_of("`\r") != std::string::npos) return " " + platform::gostr::Quote(pieces);
  return " `" + pieces + "`";
}

// A name from the meta data goes through Goify too, so it is camel-cased and kept off reserved
// words like any other. A key present with no values falls back to the design name.
std::string GoifyAtt(const expr::AttributeExpr* att, std::string_view name, bool upper) {
  if (att != nullptr && att->Meta != nullptr) {
    auto it = att->Meta->find("struct:field:name");
    if (it != att->Meta->end() && !it->second.empty()) return Goify(it->second.front(), upper);
  }
  return Goify(name, upper);
}

}  // namespace quorvel::codegen::golang
