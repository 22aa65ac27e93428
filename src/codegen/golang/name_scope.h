// Go type expressions for design attributes, unique Go names for user types
// within one scope, and Go struct tags from attribute meta data.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dsl/expr/attribute.h"

namespace quorvel::codegen::golang {

// The Go names handed out within one scope. Each data builder makes its own
// scope, so a user type keeps one Go name throughout the builder's output
// and two types whose names convert alike get distinct names (User, User1).
class NameScope {
 public:
  // The name given to the hasher's hash before, or else Unique of the name
  // and suffixes, remembered under the hash. Any type with Hash() is a
  // hasher; the design's user types hash to "_type_+" and their name.
  template <typename Hasher>
  std::string HashedUnique(const Hasher& h, std::string_view name,
                           const std::vector<std::string>& suffixes = {}) {
    return HashedUniqueOf(h.Hash(), name, suffixes);
  }
  std::string HashedUniqueOf(const std::string& hash, std::string_view name,
                             const std::vector<std::string>& suffixes = {});

  // A name not handed out before in this scope: the name itself, else the
  // name followed by the first suffix (only the first is used), else the
  // first free one of the name (or name+suffix) followed by 1, 2, ...
  std::string Unique(std::string_view name, const std::vector<std::string>& suffixes = {});

  // The name when unused, else the name followed by its use count plus 1.
  std::string Name(std::string_view name) const;

  // The Go type expression of the attribute's type: []T, map[K]V, struct {
  // ... } with one tagged, commented field per child, a primitive's Go name,
  // or a user type's unique name. Object-like elements, values and fields
  // are pointers; with ptr set, so are primitive fields other than any and
  // bytes. useDefault changes nothing. Internal error "unknown data type
  // %T" for a type of no known family (an absent type included).
  std::string GoTypeDef(dsl::expr::AttributeExpr* att, bool ptr, bool useDefault);
  // GoFullTypeName without a package.
  std::string GoTypeName(dsl::expr::AttributeExpr* att);
  // The Go name of the attribute's type; a user type's name is its unique
  // name in this scope, prefixed by "pkg." when pkg is not empty.
  std::string GoFullTypeName(dsl::expr::AttributeExpr* att, std::string_view pkg);
  // GoTypeName / GoFullTypeName with "*" in front unless a raw struct.
  std::string GoTypeRef(dsl::expr::AttributeExpr* att);
  std::string GoFullTypeRef(dsl::expr::AttributeExpr* att, std::string_view pkg);
  // The variable name with "&" in front unless the type is a raw struct.
  std::string GoVar(std::string_view varName, dsl::expr::DataType* t) const;

 private:
  std::map<std::string, std::string> names_;
  std::map<std::string, int> counts_;
};

NameScope NewNameScope();

// The Go name of a primitive (bool, int..., time.Time, []byte,
// interface{}); internal error "cannot compute native Go type for %T"
// otherwise.
std::string GoNativeTypeName(const dsl::expr::DataType* t);

// The struct tags of an attribute from its meta keys "struct:tag:NAME", in
// key order: a blank and `NAME:"v1,v2" ...`; empty when there is none. The
// parent is not consulted.
std::string AttributeTags(const dsl::expr::AttributeExpr* parent, const dsl::expr::AttributeExpr* att);

// Goify of the attribute's "struct:field:name" meta value when it has one,
// else of the name.
std::string GoifyAtt(const dsl::expr::AttributeExpr* att, std::string_view name, bool upper);

}  // namespace quorvel::codegen::golang
