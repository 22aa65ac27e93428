/*
 * Checks loose values against data types and builds native containers from them. IsCompatible is
 * the lenient test, which lets number types widen and stops at an object's outer shape; MakeSlice
 * and MakeMap are strict, reducing the type to a NativeType tree and throwing when a value does
 * not fit it. Hash joins the hashes of inner types, and a named schema's hash holds just its name,
 * so recursion through one ends there. Object keeps its children as an ordered list, searched from
 * the front.
 */
#include "dsl/expr/types.h"

#include <memory>

#include "dsl/expr/attribute.h"
#include "dsl/expr/dup.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

using T = LooseValue::Type;

namespace {

bool IsSmallInteger(T t) {
  switch (t) {
    case T::Int: case T::Int8: case T::Int16: case T::Int32:
    case T::UInt: case T::UInt8: case T::UInt16: case T::UInt32:
      return true;
    default:
      return false;
  }
}

// The native type a data type maps to when native containers are built.
struct NativeType {
  T type = T::Absent;  // Absent: any loose value
  // Set for a map; elem is set for a list and for a map. Fits follows both pointers and relies on
  // NativeOf having filled them.
  std::shared_ptr<NativeType> key;
  std::shared_ptr<NativeType> elem;
};

NativeType NativeOf(const DataType* dt) {
  NativeType n;
  if (dt == nullptr) return n;
  switch (dt->Kind()) {
    case engine::BooleanKind: n.type = T::Bool; break;
    case engine::IntKind: n.type = T::Int; break;
    case engine::Int32Kind: n.type = T::Int32; break;
    case engine::Int64Kind: n.type = T::Int64; break;
    case engine::UIntKind: n.type = T::UInt; break;
    case engine::UInt32Kind: n.type = T::UInt32; break;
    case engine::UInt64Kind: n.type = T::UInt64; break;
    case engine::Float32Kind: n.type = T::Float32; break;
    case engine::Float64Kind: n.type = T::Float64; break;
    case engine::StringKind: n.type = T::String; break;
    case engine::BytesKind: n.type = T::Bytes; break;
    case engine::ArrayKind: {
      auto* a = TypeAs<Array>(dt);
      if (a == nullptr) throw base::InternalError("array kind on a type that is not an array");
      n.type = T::List;
      n.elem = std::make_shared<NativeType>(NativeOf(a->ElemType ? a->ElemType->Type : nullptr));
      break;
    }
    // A user type becomes Val whatever its attribute holds, so an array of a schema over a string
    // does not take plain strings in MakeSlice.
    case engine::ObjectKind:
    case engine::CustomTypeKind:
      n.type = T::Val;
      break;
    case engine::MapKind: {
      auto* m = TypeAs<Map>(dt);
      if (m == nullptr) throw base::InternalError("map kind on a type that is not a map");
      n.type = T::Map;
      const DataType* kt = m->KeyType ? m->KeyType->Type : nullptr;
      // An object as key type is left Absent, so its keys are not checked, where NativeOf would
      // demand a Val.
      n.key = std::make_shared<NativeType>(TypeAs<Object>(kt) != nullptr ? NativeType{}
                                                                                   : NativeOf(kt));
      n.elem = std::make_shared<NativeType>(NativeOf(m->ElemType ? m->ElemType->Type : nullptr));
      break;
    }
    default:  // time, result schemas, any
      break;
  }
  return n;
}

// Types must match exactly: an Int8 value does not fit an Int32 element, though
// Primitive::IsCompatible accepts it. Lists and maps are checked down to their innermost entries,
// and an empty one fits whatever its element type.
bool Fits(const NativeType& n, const LooseValue& v) {
  if (n.type == T::Absent) return true;
  if (n.type == T::List) {
    if (!v.IsList()) return false;
    for (const auto& e : v.Items()) {
      if (!Fits(*n.elem, e)) return false;
    }
    return true;
  }
  if (n.type == T::Map) {
    if (!v.IsMap()) return false;
    for (const auto& [k, e] : v.MapEntries()) {
      if (!Fits(*n.key, k) || !Fits(*n.elem, e)) return false;
    }
    return true;
  }
  if (n.type == T::Val) return v.type() == T::Val;
  return v.type() == n.type;
}

// Works in turn with ToSlice and ToMap, so an ArrayVal of MapVal values becomes a List of Maps.
// Other values are returned as they are, without a look inside.
LooseValue Plain(const LooseValue& v) {
  if (v.type() == T::MapVal) return LooseValue::Entries(ToMap(v), T::Map);
  if (v.type() == T::ArrayVal) return LooseValue::List(ToSlice(v), T::List);
  return v;
}

}  // namespace

std::string Primitive::Name() const {
  switch (kind_) {
    case engine::BooleanKind: return "boolean";
    case engine::IntKind: return "int";
    case engine::Int32Kind: return "int32";
    case engine::Int64Kind: return "int64";
    case engine::UIntKind: return "uint";
    case engine::UInt32Kind: return "uint32";
    case engine::UInt64Kind: return "uint64";
    case engine::Float32Kind: return "float32";
    case engine::Float64Kind: return "float64";
    case engine::StringKind: return "string";
    case engine::TimeKind: return "datetime";
    case engine::BytesKind: return "bytes";
    case engine::AnyKind: return "any";
    default: throw base::InternalError("unknown primitive type");
  }
}

bool Primitive::IsCompatible(const LooseValue& v) const {
  if (kind_ == engine::AnyKind) return true;
  if (v.absent()) return false;
  T t = v.type();
  if (t == T::Bool) return kind_ == engine::BooleanKind;
  // Relies on the number kinds lying together from IntKind to Float64Kind. The value's type
  // decides, not its number, so an Int8 passes for Float32Kind as well.
  if (IsSmallInteger(t)) return kind_ >= engine::IntKind && kind_ <= engine::Float64Kind;
  if (t == T::Int64 || t == T::UInt64) {
    return kind_ == engine::Int64Kind || kind_ == engine::UInt64Kind || kind_ == engine::Float32Kind ||
           kind_ == engine::Float64Kind;
  }
  if (t == T::Float32 || t == T::Float64) return kind_ == engine::Float32Kind || kind_ == engine::Float64Kind;
  // Text passes as bytes, but bytes do not pass as text.
  if (t == T::String) return kind_ == engine::StringKind || kind_ == engine::BytesKind;
  if (t == T::Bytes) return kind_ == engine::BytesKind;
  if (t == T::Time) return kind_ == engine::TimeKind;
  return false;
}

Primitive* PrimitiveOfKind(engine::Kind k) {
  // Indexed by kind, so the entries must keep the order of engine::Kind's values, with null at 0.
  // Any is tested for separately, and kinds that are not primitive give null.
  static Primitive* const table[] = {nullptr, &Boolean, &Int,     &Int32,  &Int64, &UInt,
                                     &UInt32, &UInt64,  &Float32, &Float64, &String, &Time,
                                     &Bytes};
  if (k >= 1 && k <= engine::BytesKind) return table[k];
  if (k == engine::AnyKind) return &Any;
  return nullptr;
}

// A list of the schema Pet gives "_array_+_type_+Pet"; without an element type just the prefix is
// left.
std::string Array::Hash() const {
  return "_array_+" + (ElemType && ElemType->Type ? ElemType->Type->Hash() : std::string());
}

bool Array::IsCompatible(const LooseValue& v) const {
  if (!v.IsList()) return false;
  for (const auto& e : v.Items()) {
    // Tested inside the loop, so an empty list is compatible even without an element type, while a
    // list with items is refused.
    if (ElemType == nullptr || ElemType->Type == nullptr) return false;
    if (!ElemType->Type->IsCompatible(e)) return false;
  }
  return true;
}

LooseValue Array::MakeSlice(const LooseList& values) const {
  NativeType elem = NativeOf(ElemType ? ElemType->Type : nullptr);
  for (const auto& v : values) {
    if (!Fits(elem, v)) throw base::InternalError("value does not fit the array's element type");
  }
  return LooseValue::List(values, T::List);
}

// Children count in their order, so the same children listed differently hash differently. One
// child pet of schema Pet gives "_object_+pet/_type_+Pet".
std::string Object::Hash() const {
  std::string h = "_object_";
  for (const auto& nat : *this) {
    h += "+" + nat.Name + "/" + (nat.Attribute && nat.Attribute->Type ? nat.Attribute->Type->Hash() : "");
  }
  return h;
}

bool Object::IsCompatible(const LooseValue& v) const { return v.IsMap() || v.type() == T::Record; }

AttributeExpr* Object::Attribute(std::string_view name) const {
  for (const auto& nat : *this) {
    if (nat.Name == name) return nat.Attribute;
  }
  return nullptr;
}

void Object::Set(std::string_view name, AttributeExpr* att) {
  for (auto& nat : *this) {
    // Children's names often differ only at the end (field01, field02).
    if (nat.Name.size() == name.size() && (name.empty() || nat.Name.back() == name.back()) && nat.Name == name) {
      // Replaced in place: the child keeps its position, and with it the order Hash depends on.
      nat.Attribute = att;
      return;
    }
  }
  push_back(NamedAttributeExpr{std::string(name), att});
}

void Object::Delete(std::string_view name) {
  for (auto it = begin(); it != end(); ++it) {
    if (it->Name == name) {
      erase(it);
      return;
    }
  }
}

void Object::Rename(std::string_view name, std::string_view newName) {
  for (auto& nat : *this) {
    if (nat.Name == name) {
      nat.Name = std::string(newName);
      return;
    }
  }
}

Object* Object::Merge(const Object& other) {
  // Iterate over a snapshot: other may be this object.
  std::vector<NamedAttributeExpr> children(other.begin(), other.end());
  for (const auto& nat : children) {
    dupper d;
    // Merging b, c into a, b gives a, b, c, where b now holds a duplicate of the other's
    // attribute.
    Set(nat.Name, d.DupAttribute(nat.Attribute));
  }
  return this;
}

std::string Map::Hash() const {
  auto h = [](const AttributeExpr* a) { return a && a->Type ? a->Type->Hash() : std::string(); };
  return "_map_+" + h(KeyType) + ":" + h(ElemType);
}

bool Map::IsCompatible(const LooseValue& v) const {
  if (!v.IsMap()) return false;
  for (const auto& [k, e] : v.MapEntries()) {
    // A missing key or element type accepts everything, unlike in Array::IsCompatible.
    if (KeyType && KeyType->Type && !KeyType->Type->IsCompatible(k)) return false;
    if (ElemType && ElemType->Type && !ElemType->Type->IsCompatible(e)) return false;
  }
  return true;
}

LooseValue Map::MakeMap(const LooseEntries& entries) const {
  NativeType n = NativeOf(this);
  for (const auto& [k, v] : entries) {
    if (!Fits(*n.key, k) || !Fits(*n.elem, v)) throw base::InternalError("entry does not fit the map's types");
  }
  return LooseValue::Entries(entries, T::Map);
}

LooseList ToSlice(const LooseValue& arrayVal) {
  LooseList out;
  out.reserve(arrayVal.Items().size());
  for (const auto& e : arrayVal.Items()) out.push_back(Plain(e));
  return out;
}

LooseEntries ToMap(const LooseValue& mapVal) {
  LooseEntries out;
  out.reserve(mapVal.MapEntries().size());
  // Only values are converted; a key that is itself an ArrayVal or MapVal stays so.
  for (const auto& [k, v] : mapVal.MapEntries()) out.emplace_back(k, Plain(v));
  return out;
}

}  // namespace quorvel::dsl::expr
