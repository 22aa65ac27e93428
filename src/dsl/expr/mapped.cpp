/*
 * Keeps object attributes whose children have a second name for the transport. Remap moves that
 * name out of the child's name into a pair of maps, one for each direction, and Attribute writes
 * it back into a copy, so the two are inverse steps. Lookups consult the maps first and fall back
 * on the child's own name. Whatever changes a mapping has to keep both maps and the object in
 * step, as Delete does.
 */
#include "dsl/expr/mapped.h"

#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/schema.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

// Returns at least one part, so Remap can read parts[0] unchecked: "" gives one empty part, "a:"
// gives "a" and "", and "a:b:c" gives three.
std::vector<std::string> SplitColons(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t i = s.find(':', start);
    if (i == std::string::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, i - start));
    start = i + 1;
  }
}

// A mapped attribute around att, its type deep-copied or, for a view, att's
// own (the object Remap makes then holds att's children themselves).
MappedAttributeExpr* MappedAround(AttributeExpr* att, bool copyType) {
  if (AsObject(att->Type) == nullptr) {
    throw base::InternalError("cannot create a mapped attribute with a non object attribute");
  }
  ValidationExpr* validation = nullptr;
  // Remap will replace a custom type by an inline object, and the validation kept on that type
  // would be lost with it; so it is fetched here when the attribute has none. It is duplicated
  // because Delete later edits the required list.
  if (att->Validation != nullptr) {
    validation = att->Validation->Dup();
  } else if (auto* ut = TypeAs<CustomType>(att->Type)) {
    if (ut->Attribute() && ut->Attribute()->Validation) validation = ut->Attribute()->Validation->Dup();
  }
  auto* copy = New<AttributeExpr>();
  copy->Type = copyType ? DupType(att->Type) : att->Type;
  copy->Description = att->Description;
  copy->Meta = att->Meta;
  copy->DefaultValue = att->DefaultValue;
  copy->Validation = validation;
  auto* ma = New<MappedAttributeExpr>();
  ma->AttributeExpr = copy;
  // For a view this also puts a new object in place of att's own type, so that removing children
  // afterwards leaves att whole.
  ma->Remap();
  return ma;
}

}  // namespace

MappedAttributeExpr* NewMappedAttributeExpr(AttributeExpr* att) {
  if (att == nullptr) return NewEmptyMappedAttributeExpr();
  return MappedAround(att, true);
}

MappedAttributeExpr* NewMappedAttributeView(AttributeExpr* att) {
  if (att == nullptr) return NewEmptyMappedAttributeExpr();
  return MappedAround(att, false);
}

MappedAttributeExpr* NewEmptyMappedAttributeExpr() {
  // The attribute passed is not null, so NewMappedAttributeExpr does not call back here.
  return NewMappedAttributeExpr(New<AttributeExpr>(New<Object>()));
}

MappedAttributeExpr* DupMappedAtt(const MappedAttributeExpr* ma) {
  auto* d = New<MappedAttributeExpr>();
  d->AttributeExpr = DupAttribute(ma->AttributeExpr);
  // The maps are copied instead of rebuilt by Remap, because the children's names no longer
  // contain the element part. ma must not be null.
  d->nameMap = ma->nameMap;
  d->reverseMap = ma->reverseMap;
  return d;
}

Object* MappedAttributeExpr::Obj() const {
  Object* o = AsObject(AttributeExpr->Type);
  if (o == nullptr) throw base::InternalError("mapped attribute without an object");
  return o;
}

// A child "token:X-Token" becomes token, with token -> X-Token in nameMap and X-Token -> token in
// reverseMap; parts after the second are ignored. The maps are not cleared, so a child that
// already has a plain name keeps the mapping from an earlier run.
void MappedAttributeExpr::Remap() {
  Object* n = New<Object>();
  for (const auto& nat : *Obj()) {
    auto parts = SplitColons(nat.Name);
    n->Set(parts[0], nat.Attribute);
    if (parts.size() > 1) {
      nameMap[parts[0]] = parts[1];
      reverseMap[parts[1]] = parts[0];
    }
  }
  AttributeExpr->Type = n;
}

void MappedAttributeExpr::Map(std::string_view elemName, std::string_view attName) {
  if (Obj()->Attribute(attName) == nullptr) {
    throw base::InternalError(std::string(attName) + " is not the name of a child of the mapped attribute");
  }
  nameMap[std::string(attName)] = std::string(elemName);
  reverseMap[std::string(elemName)] = std::string(attName);
}

void MappedAttributeExpr::Delete(std::string_view attName) {
  nameMap.erase(std::string(attName));
  // reverseMap is keyed by element name, so the entry for an attribute has to be searched by
  // value.
  for (auto it = reverseMap.begin(); it != reverseMap.end(); ++it) {
    if (it->second == attName) {
      reverseMap.erase(it);
      break;
    }
  }
  Obj()->Delete(attName);
  if (AttributeExpr->Validation != nullptr) AttributeExpr->Validation->RemoveRequired(attName);
}

expr::AttributeExpr* MappedAttributeExpr::Attribute() const {
  expr::AttributeExpr* att = DupAttribute(AttributeExpr);
  Object* o = AsObject(att->Type);
  for (auto& nat : *o) {
    std::string elem = ElemName(nat.Name);
    // Only the copy's names change, so ElemName, which looks in this object, keeps finding the
    // plain ones. A child without a mapping keeps its name, and the required list goes on using
    // attribute names.
    if (elem != nat.Name) nat.Name = nat.Name + ":" + elem;
  }
  return att;
}

std::string MappedAttributeExpr::ElemName(std::string_view attName) const {
  auto it = nameMap.find(std::string(attName));
  if (it != nameMap.end()) return it->second;
  if (Obj()->Attribute(attName) != nullptr) return std::string(attName);
  throw base::InternalError("Key " + std::string(attName) + " is not defined");
}

// The fallback accepts a child's own name even if the child is mapped: with token mapped to
// X-Token, both "X-Token" and "token" give "token".
std::string MappedAttributeExpr::KeyName(std::string_view elemName) const {
  auto it = reverseMap.find(std::string(elemName));
  if (it != reverseMap.end()) return it->second;
  if (Obj()->Attribute(elemName) != nullptr) return std::string(elemName);
  throw base::InternalError("transport element " + std::string(elemName) + " is not defined and is not a key");
}

void MappedAttributeExpr::Merge(const MappedAttributeExpr* other) {
  if (other == nullptr) return;
  // other's children arrive as "attr:elem", and Remap then splits them. The children already here
  // have plain names and keep their mappings, since Remap adds to the maps without clearing them.
  AttributeExpr->Merge(other->Attribute());
  Remap();
}

std::pair<std::string, bool> MappedAttributeExpr::FindKey(std::string_view attName) const {
  // The test comes first because ElemName throws for an unknown name, where this method reports
  // false.
  if (Obj()->Attribute(attName) == nullptr) return {"", false};
  return {ElemName(attName), true};
}

bool MappedAttributeExpr::IsEmpty() const {
  auto* o = TypeAs<Object>(AttributeExpr->Type);
  if (o == nullptr) throw base::InternalError("mapped attribute whose type is not an object");
  return o->empty();
}

void WalkMappedAttr(const MappedAttributeExpr* ma, const MappedAttrVisitor& visit) {
  // The list is copied so that a visitor may delete the child it is called for. Deleting a child
  // still to come makes ElemName throw when its turn is reached.
  std::vector<NamedAttributeExpr> children(ma->Obj()->begin(), ma->Obj()->end());
  for (const auto& nat : children) visit(nat.Name, ma->ElemName(nat.Name), ma->IsRequired(nat.Name), nat.Attribute);
}

}  // namespace quorvel::dsl::expr
