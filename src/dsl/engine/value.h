// Loosely typed design values: what a design file or a default can hold
// before a data type gives it meaning. Containers share their contents when a
// value is copied, as the model shares default and enumeration values.
#pragma once

#include <atomic>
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
  enum class Type : uint8_t {
    Absent, Bool, Int, Int8, Int16, Int32, Int64, UInt, UInt8, UInt16, UInt32, UInt64,
    Float32, Float64, String, Bytes, Time, List, Map, ArrayVal, MapVal, Val, Record,
  };

  LooseValue() { scalar_.i = 0; }
  LooseValue(bool b) : type_(Type::Bool), slot_(Slot::kBool) { scalar_.b = b; }
  LooseValue(int i) : type_(Type::Int), slot_(Slot::kSigned) { scalar_.i = i; }
  LooseValue(const char* s) : LooseValue(std::string(s)) {}
  LooseValue(std::string s) : type_(Type::String), box_(Box::kText) { scalar_.box = new TextBox(std::move(s)); }

  LooseValue(const LooseValue& o) : type_(o.type_), box_(o.box_), slot_(o.slot_), scalar_(o.scalar_) { Hold(); }
  LooseValue(LooseValue&& o) noexcept : type_(o.type_), box_(o.box_), slot_(o.slot_), scalar_(o.scalar_) {
    o.box_ = Box::kNone;
  }
  LooseValue& operator=(const LooseValue& o) {
    LooseValue copy(o);
    Swap(copy);
    return *this;
  }
  LooseValue& operator=(LooseValue&& o) noexcept {
    LooseValue taken(std::move(o));
    Swap(taken);
    return *this;
  }
  ~LooseValue() { Release(); }

  static LooseValue Signed(Type t, int64_t v) { LooseValue x; x.type_ = t; x.slot_ = Slot::kSigned; x.scalar_.i = v; return x; }
  static LooseValue Unsigned(Type t, uint64_t v) { LooseValue x; x.type_ = t; x.slot_ = Slot::kUnsigned; x.scalar_.u = v; return x; }
  static LooseValue Float(Type t, double v) { LooseValue x; x.type_ = t; x.slot_ = Slot::kFloat; x.scalar_.f = v; return x; }
  static LooseValue Bytes(std::string bytes) { LooseValue x(std::move(bytes)); x.type_ = Type::Bytes; return x; }
  // A point in time as nanoseconds since the Unix epoch.
  static LooseValue TimeAt(int64_t unixNano) { return Signed(Type::Time, unixNano); }
  // t is List or ArrayVal.
  static LooseValue List(LooseList items, Type t = Type::List) {
    LooseValue x; x.type_ = t; x.box_ = Box::kList; x.scalar_.box = new ListBox(std::move(items)); return x;
  }
  // t is Map, MapVal, Val or Record (Val and Record keys are texts).
  static LooseValue Entries(LooseEntries entries, Type t = Type::Map) {
    LooseValue x; x.type_ = t; x.box_ = Box::kEntries; x.scalar_.box = new EntriesBox(std::move(entries)); return x;
  }

  Type type() const { return type_; }
  bool absent() const { return type_ == Type::Absent; }
  bool IsList() const { return type_ == Type::List || type_ == Type::ArrayVal; }
  bool IsMap() const { return type_ == Type::Map || type_ == Type::MapVal || type_ == Type::Val; }

  // Each accessor gives its own kind of content, or the zero of it when the
  // value holds another kind.
  bool AsBool() const { return slot_ == Slot::kBool && scalar_.b; }
  int64_t AsSigned() const { return slot_ == Slot::kSigned ? scalar_.i : 0; }
  uint64_t AsUnsigned() const { return slot_ == Slot::kUnsigned ? scalar_.u : 0; }
  double AsFloat() const { return slot_ == Slot::kFloat ? scalar_.f : 0; }
  const std::string& AsString() const {
    static const std::string none;
    return box_ == Box::kText ? static_cast<const TextBox*>(scalar_.box)->value : none;
  }
  const LooseList& Items() const {
    static const LooseList none;
    return box_ == Box::kList ? static_cast<const ListBox*>(scalar_.box)->value : none;
  }
  const LooseEntries& MapEntries() const {
    static const LooseEntries none;
    return box_ == Box::kEntries ? static_cast<const EntriesBox*>(scalar_.box)->value : none;
  }
  // Containers are shared: changing them is seen by every copy of the value.
  LooseList* MutableItems() { return box_ == Box::kList ? &static_cast<ListBox*>(scalar_.box)->value : nullptr; }
  LooseEntries* MutableEntries() {
    return box_ == Box::kEntries ? &static_cast<EntriesBox*>(scalar_.box)->value : nullptr;
  }

 private:
  // Every attribute holds two values, mostly absent, and attributes are
  // copied by the hundred thousand: a value keeps one number or one shared,
  // counted box of contents (texts are never changed, so copies share them
  // too), in two words.
  enum class Slot : uint8_t { kNone, kBool, kSigned, kUnsigned, kFloat };
  enum class Box : uint8_t { kNone, kText, kList, kEntries };

  struct Counted {
    std::atomic<uint32_t> holders{1};
  };
  struct TextBox : Counted {
    explicit TextBox(std::string v) : value(std::move(v)) {}
    std::string value;
  };
  struct ListBox : Counted {
    explicit ListBox(LooseList v) : value(std::move(v)) {}
    LooseList value;
  };
  struct EntriesBox : Counted {
    explicit EntriesBox(LooseEntries v) : value(std::move(v)) {}
    LooseEntries value;
  };

  void Hold() {
    if (box_ != Box::kNone) scalar_.box->holders.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() {
    if (box_ == Box::kNone || scalar_.box->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    switch (box_) {
      case Box::kText: delete static_cast<TextBox*>(scalar_.box); break;
      case Box::kList: delete static_cast<ListBox*>(scalar_.box); break;
      case Box::kEntries: delete static_cast<EntriesBox*>(scalar_.box); break;
      case Box::kNone: break;
    }
  }
  void Swap(LooseValue& o) noexcept {
    std::swap(type_, o.type_);
    std::swap(box_, o.box_);
    std::swap(slot_, o.slot_);
    std::swap(scalar_, o.scalar_);
  }

  Type type_ = Type::Absent;
  Box box_ = Box::kNone;
  Slot slot_ = Slot::kNone;
  // A box when box_ says so, else the number slot_ names.
  union Scalar {
    bool b;
    int64_t i;
    uint64_t u;
    double f;
    Counted* box;
  } scalar_;
};

}  // namespace quorvel::dsl::engine
