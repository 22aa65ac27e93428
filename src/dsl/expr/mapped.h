// Object attributes whose children may carry a transport name: a child
// declared "attr:elem" is stored as attr with element name elem.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "dsl/expr/attribute.h"

namespace quorvel::dsl::expr {

class MappedAttributeExpr : public engine::Expression {
 public:
  // The object attribute whose children bear attribute names only.
  expr::AttributeExpr* AttributeExpr = nullptr;
  std::map<std::string, std::string> nameMap;     // attribute name -> element name
  std::map<std::string, std::string> reverseMap;  // element name -> attribute name

  // Splits the children's names at ":" into the maps; the type becomes a new
  // inline object.
  void Remap();
  // InternalError unless attName names a child.
  void Map(std::string_view elemName, std::string_view attName);
  void Delete(std::string_view attName);
  // A deep copy whose mapped children are named "attr:elem" again.
  expr::AttributeExpr* Attribute() const;
  // InternalError "Key %s is not defined" for an unknown name.
  std::string ElemName(std::string_view attName) const;
  // InternalError "transport element %s is not defined and is not a key".
  std::string KeyName(std::string_view elemName) const;
  void Merge(const MappedAttributeExpr* other);
  std::pair<std::string, bool> FindKey(std::string_view attName) const;
  bool IsEmpty() const;

  // The attribute's operations.
  std::string ExprName() const override { return AttributeExpr->ExprName(); }
  std::vector<std::string> AllRequired() const { return AttributeExpr->AllRequired(); }
  bool IsRequired(std::string_view n) const { return AttributeExpr->IsRequired(n); }
  bool IsRequiredNoDefault(std::string_view n) const { return AttributeExpr->IsRequiredNoDefault(n); }
  bool IsPrimitivePointer(std::string_view n, bool d) const { return AttributeExpr->IsPrimitivePointer(n, d); }
  bool HasTag(std::string_view t) const { return AttributeExpr->HasTag(t); }
  bool HasDefaultValue(std::string_view n) const { return AttributeExpr->HasDefaultValue(n); }
  LooseValue GetDefault(std::string_view n) const { return AttributeExpr->GetDefault(n); }
  void SetDefault(const LooseValue& v) { AttributeExpr->SetDefault(v); }
  expr::AttributeExpr* Find(std::string_view n) const { return AttributeExpr->Find(n); }
  void Inherit(expr::AttributeExpr* p) { AttributeExpr->Inherit(p); }
  bool IsSupportedValidationFormat(std::string_view f) const { return AttributeExpr->IsSupportedValidationFormat(f); }
  void Prepare() { AttributeExpr->Prepare(); }
  void Finalize() { AttributeExpr->Finalize(); }
  void Debug(std::string_view prefix) const { AttributeExpr->Debug(prefix); }

  // The object behind the attribute (InternalError when there is none).
  Object* Obj() const;
};

// A new mapped attribute (arena) around a copy of att; null gives an empty
// one. InternalError "cannot create a mapped attribute with a non object
// attribute".
MappedAttributeExpr* NewMappedAttributeExpr(AttributeExpr* att);
MappedAttributeExpr* NewEmptyMappedAttributeExpr();
// NewMappedAttributeExpr without the copy: the top level is new (attribute,
// object, validation), the children are att's own. For a mapped attribute
// that is only changed at its top level (children removed) before
// Attribute() copies it, which then copies att's children once instead of
// a copy of them.
MappedAttributeExpr* NewMappedAttributeView(AttributeExpr* att);
MappedAttributeExpr* DupMappedAtt(const MappedAttributeExpr* ma);

using MappedAttrVisitor =
    std::function<void(const std::string& name, const std::string& elem, bool required, AttributeExpr* a)>;
// Calls the visitor for each child in order.
void WalkMappedAttr(const MappedAttributeExpr* ma, const MappedAttrVisitor& visit);

}  // namespace quorvel::dsl::expr
