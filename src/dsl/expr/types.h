// The data types of the design model: primitives, arrays, objects, maps, the
// user-type abstraction, and the loose design values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dsl/engine/data_type.h"
#include "dsl/engine/engine.h"
#include "dsl/engine/value.h"
#include "platform/base/result.h"

namespace quorvel::dsl::expr {

using engine::DataType;
using engine::LooseEntries;
using engine::LooseList;
using engine::LooseValue;

class AttributeExpr;

// A built-in scalar type; its value is its kind. The constants below are the
// primitives of the model (constant-initialised, never allocated).
class Primitive final : public DataType {
 public:
  static constexpr bool OfFamily(engine::TypeFamily f) { return f == engine::TypeFamily::Primitive; }
  constexpr explicit Primitive(engine::Kind k) : DataType(engine::TypeFamily::Primitive), kind_(k) {}
  std::string Hash() const override { return Name(); }
  bool IsCompatible(const LooseValue& v) const override;
  engine::Kind Kind() const override { return kind_; }
  // The design name ("datetime" for Time); InternalError "unknown primitive
  // type" outside the table.
  std::string Name() const override;

 private:
  engine::Kind kind_;
};

inline constinit Primitive Boolean{engine::BooleanKind};
inline constinit Primitive Int{engine::IntKind};
inline constinit Primitive Int32{engine::Int32Kind};
inline constinit Primitive Int64{engine::Int64Kind};
inline constinit Primitive UInt{engine::UIntKind};
inline constinit Primitive UInt32{engine::UInt32Kind};
inline constinit Primitive UInt64{engine::UInt64Kind};
inline constinit Primitive Float32{engine::Float32Kind};
inline constinit Primitive Float64{engine::Float64Kind};
inline constinit Primitive String{engine::StringKind};
inline constinit Primitive Time{engine::TimeKind};
inline constinit Primitive Bytes{engine::BytesKind};
inline constinit Primitive Any{engine::AnyKind};

// The primitive constant of a kind, or null for a non-primitive kind.
Primitive* PrimitiveOfKind(engine::Kind k);

class Array final : public DataType {
 public:
  static constexpr bool OfFamily(engine::TypeFamily f) { return f == engine::TypeFamily::Array; }
  explicit Array(AttributeExpr* elem = nullptr) : DataType(engine::TypeFamily::Array), ElemType(elem) {}
  std::string Hash() const override;
  bool IsCompatible(const LooseValue& v) const override;
  engine::Kind Kind() const override { return engine::ArrayKind; }
  std::string Name() const override { return "array"; }
  // A native list of the array's element type holding the values in order.
  LooseValue MakeSlice(const LooseList& values) const;

  AttributeExpr* ElemType;
};

struct NamedAttributeExpr {
  std::string Name;
  AttributeExpr* Attribute = nullptr;
};

// An ordered list of named children, changed in place and shared by every
// holder. Lookups by name take the first match.
class Object final : public DataType, public std::vector<NamedAttributeExpr> {
 public:
  static constexpr bool OfFamily(engine::TypeFamily f) { return f == engine::TypeFamily::Object; }
  Object() : DataType(engine::TypeFamily::Object) {}
  std::string Hash() const override;
  bool IsCompatible(const LooseValue& v) const override;
  engine::Kind Kind() const override { return engine::ObjectKind; }
  std::string Name() const override { return "object"; }

  AttributeExpr* Attribute(std::string_view name) const;
  // Replaces the attribute of the first child with the name (keeping its
  // position) or appends a new child. The attribute itself is stored.
  void Set(std::string_view name, AttributeExpr* att);
  void Delete(std::string_view name);
  void Rename(std::string_view name, std::string_view newName);
  // Deep copies of the other's children, stored with Set; returns this.
  Object* Merge(const Object& other);
};

class Map final : public DataType {
 public:
  static constexpr bool OfFamily(engine::TypeFamily f) { return f == engine::TypeFamily::Map; }
  Map(AttributeExpr* key = nullptr, AttributeExpr* elem = nullptr)
      : DataType(engine::TypeFamily::Map), KeyType(key), ElemType(elem) {}
  std::string Hash() const override;
  bool IsCompatible(const LooseValue& v) const override;
  engine::Kind Kind() const override { return engine::MapKind; }
  std::string Name() const override { return "map"; }
  // A native map of the map's key and element types holding the entries.
  LooseValue MakeMap(const LooseEntries& entries) const;

  AttributeExpr* KeyType;
  AttributeExpr* ElemType;
};

// Anything with an attribute behind it.
class CompositeExpr {
 public:
  virtual ~CompositeExpr() = default;
  virtual AttributeExpr* Attribute() const = 0;
};

// A named user type wrapping an attribute (schemas and result schemas).
class CustomType : public DataType,
                   public CompositeExpr,
                   public virtual engine::Expression,
                   public engine::Finalizer {
 public:
  static constexpr bool OfFamily(engine::TypeFamily f) {
    return f == engine::TypeFamily::Schema || f == engine::TypeFamily::ResultSchema ||
           f == engine::TypeFamily::UserType;
  }
  CustomType() : DataType(engine::TypeFamily::UserType) {}

  AttributeExpr* Attribute() const override = 0;
  // A new user type of the same name around the attribute (the shared Empty
  // schema returns itself). The attribute may be null and set afterwards.
  virtual CustomType* Dup(AttributeExpr* att) = 0;
  virtual std::string ID() const = 0;
  virtual void Rename(std::string_view name) = 0;
  virtual void SetAttribute(AttributeExpr* att) = 0;

 protected:
  // For the model's own user types (schemas and result schemas).
  explicit CustomType(engine::TypeFamily family) : DataType(family) {}
};

// The type as one of the model's type classes (Primitive, Array, Object,
// Map, CustomType, SchemaExpr, ResultSchemaExpr), or null when it is not
// one: what dynamic_cast tells, read off the type's family instead.
template <typename T>
T* TypeAs(DataType* t) {
  return t != nullptr && T::OfFamily(t->Family()) ? static_cast<T*>(t) : nullptr;
}
template <typename T>
const T* TypeAs(const DataType* t) {
  return t != nullptr && T::OfFamily(t->Family()) ? static_cast<const T*>(t) : nullptr;
}

// Loose design containers: LooseValue of type ArrayVal, MapVal or Val.
// ToSlice and ToMap turn them, recursively, into plain lists and maps.
LooseList ToSlice(const LooseValue& arrayVal);
LooseEntries ToMap(const LooseValue& mapVal);

}  // namespace quorvel::dsl::expr
