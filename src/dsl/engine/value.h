// Loosely typed design values: what a design file or a default can hold
// before a data type gives it meaning. Containers share their contents when a
// value is copied, as the model shares default and enumeration values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::dsl::engine {

class LooseValue;
using LooseList = std::vector<LooseValue>;
using LooseEntries = std::vector<std::pair<LooseValue, LooseValue>>;

class LooseValue {
 public:
  // The native type a value holds. Int and UInt are the machine's word size.
  // ArrayVal, MapVal and Val are the design's own containers (a list, a map
  // from any value, a map from text); List and Map are plain native ones;
  // Record is a structured value with named fields.
  enum class Type {
    Absent, Bool, Int, Int8, Int16, Int32, Int64, UInt, UInt8, UInt16, UInt32, UInt64,
    Float32, Float64, String, Bytes, Time, List, Map, ArrayVal, MapVal, Val, Record,
  };

  LooseValue() = default;
  LooseValue(bool b) : type_(Type::Bool), b_(b) {}
  LooseValue(int i) : type_(Type::Int), i_(i) {}
  LooseValue(const char* s) : type_(Type::String), s_(s) {}
  LooseValue(std::string s) : type_(Type::String), s_(std::move(s)) {}

  static LooseValue Signed(Type t, int64_t v) { LooseValue x; x.type_ = t; x.i_ = v; return x; }
  static LooseValue Unsigned(Type t, uint64_t v) { LooseValue x; x.type_ = t; x.u_ = v; return x; }
  static LooseValue Float(Type t, double v) { LooseValue x; x.type_ = t; x.f_ = v; return x; }
  static LooseValue Bytes(std::string bytes) { LooseValue x(std::move(bytes)); x.type_ = Type::Bytes; return x; }
  // A point in time as nanoseconds since the Unix epoch.
  static LooseValue TimeAt(int64_t unixNano) { return Signed(Type::Time, unixNano); }
  // t is List or ArrayVal.
  static LooseValue List(LooseList items, Type t = Type::List) {
    LooseValue x; x.type_ = t; x.list_ = std::make_shared<LooseList>(std::move(items)); return x;
  }
  // t is Map, MapVal, Val or Record (Val and Record keys are texts).
  static LooseValue Entries(LooseEntries entries, Type t = Type::Map) {
    LooseValue x; x.type_ = t; x.entries_ = std::make_shared<LooseEntries>(std::move(entries)); return x;
  }

  Type type() const { return type_; }
  bool absent() const { return type_ == Type::Absent; }
  bool IsList() const { return type_ == Type::List || type_ == Type::ArrayVal; }
  bool IsMap() const { return type_ == Type::Map || type_ == Type::MapVal || type_ == Type::Val; }

  bool AsBool() const { return b_; }
  int64_t AsSigned() const { return i_; }
  uint64_t AsUnsigned() const { return u_; }
  double AsFloat() const { return f_; }
  const std::string& AsString() const { return s_; }
  const LooseList& Items() const { static const LooseList none; return list_ ? *list_ : none; }
  const LooseEntries& MapEntries() const { static const LooseEntries none; return entries_ ? *entries_ : none; }
  // Containers are shared: changing them is seen by every copy of the value.
  LooseList* MutableItems() { return list_.get(); }
  LooseEntries* MutableEntries() { return entries_.get(); }

 private:
  Type type_ = Type::Absent;
  bool b_ = false;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double f_ = 0;
  std::string s_;
  std::shared_ptr<LooseList> list_;
  std::shared_ptr<LooseEntries> entries_;
};

}  // namespace quorvel::dsl::engine
