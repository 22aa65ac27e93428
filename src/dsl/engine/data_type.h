// The kind numbers and the abstract data type shared by every attribute type
// of the design model.
#pragma once

#include <cstdint>
#include <string>

#include "dsl/engine/value.h"

namespace quorvel::dsl::engine {

using Kind = unsigned;

inline constexpr Kind BooleanKind = 1;
inline constexpr Kind IntKind = 2;
inline constexpr Kind Int32Kind = 3;
inline constexpr Kind Int64Kind = 4;
inline constexpr Kind UIntKind = 5;
inline constexpr Kind UInt32Kind = 6;
inline constexpr Kind UInt64Kind = 7;
inline constexpr Kind Float32Kind = 8;
inline constexpr Kind Float64Kind = 9;
inline constexpr Kind StringKind = 10;
inline constexpr Kind TimeKind = 11;
inline constexpr Kind BytesKind = 12;
inline constexpr Kind ArrayKind = 13;
inline constexpr Kind ObjectKind = 14;
inline constexpr Kind MapKind = 15;
inline constexpr Kind CustomTypeKind = 16;
inline constexpr Kind ResultSchemaKind = 17;
inline constexpr Kind AnyKind = 18;

// Which class of the design model a data type is: primitives, arrays,
// objects, maps, schemas, result schemas, or another user type. The walks
// over types (copies, lookups through schemas, renaming) ask it of every
// attribute they meet, where a run-time type test would cost more than the
// rest of the step. Each class of the model sets it in its constructor; a
// type that derives from DataType itself (tests make such) is of none.
enum class TypeFamily : uint8_t { None, Primitive, Array, Object, Map, Schema, ResultSchema, UserType };

// The type of an attribute. Hash is the canonical text (equal texts name equal
// types), IsCompatible tells whether a loose value fits.
class DataType {
 public:
  virtual ~DataType() = default;
  virtual std::string Hash() const = 0;
  virtual bool IsCompatible(const LooseValue& v) const = 0;
  virtual ::quorvel::dsl::engine::Kind Kind() const = 0;
  virtual std::string Name() const = 0;

  TypeFamily Family() const { return family_; }

 protected:
  constexpr DataType() = default;
  constexpr explicit DataType(TypeFamily family) : family_(family) {}
  constexpr DataType(const DataType&) = default;
  // A type keeps its own family when another is assigned to it.
  DataType& operator=(const DataType&) { return *this; }

 private:
  TypeFamily family_ = TypeFamily::None;
};

}  // namespace quorvel::dsl::engine
