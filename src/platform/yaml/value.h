// The generic YAML value: what a document reads into and what the writer
// writes. Maps keep their entries either in insertion order (records, whose
// fields are written in declared order) or in natural key order (maps).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/result.h"

namespace quorvel::platform::yaml {

class Value;
class Map;
using List = std::vector<Value>;

// A value that supplies, when written, the value to write in its place (the
// record's own serialised form). Called at every depth of the written tree.
class Marshaler {
 public:
  virtual ~Marshaler() = default;
  virtual base::Result<Value> MarshalYAML() const = 0;
};

struct Null {};

class Value {
 public:
  enum class Kind { Null, Bool, Int, Uint, Float, String, List, Map, Marshaler };

  Value() : v_(Null{}) {}
  Value(std::nullptr_t) : v_(Null{}) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(long i) : v_(static_cast<int64_t>(i)) {}
  Value(long long i) : v_(static_cast<int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
  // Unsigned values above the signed range stay unsigned, as they read back.
  static Value Unsigned(uint64_t u);
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(List l);
  Value(Map m);
  Value(std::shared_ptr<const Marshaler> m) : v_(std::move(m)) {}

  Value(const Value& o);
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  ~Value();

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsBool() const { return kind() == Kind::Bool; }
  bool IsInt() const { return kind() == Kind::Int; }
  bool IsUint() const { return kind() == Kind::Uint; }
  bool IsFloat() const { return kind() == Kind::Float; }
  bool IsString() const { return kind() == Kind::String; }
  bool IsList() const { return kind() == Kind::List; }
  bool IsMap() const { return kind() == Kind::Map; }
  bool IsNumber() const { return IsInt() || IsUint() || IsFloat(); }

  // Accessors throw InternalError on a kind mismatch.
  bool AsBool() const;
  int64_t AsInt() const;
  uint64_t AsUint() const;
  double AsFloat() const;
  const std::string& AsString() const;
  const List& AsList() const;
  List& AsList();
  const Map& AsMap() const;
  Map& AsMap();
  const Marshaler& AsMarshaler() const;

  // Empty in the sense of a left-out field: null, false, zero, "", an empty
  // list or map, a record whose every field is empty.
  bool IsEmpty() const;

  // Structural equality (an Int 1 and a Float 1 differ, as map keys do).
  friend bool operator==(const Value& a, const Value& b);

 private:
  using Holder = std::variant<Null, bool, int64_t, uint64_t, double, std::string,
                              std::unique_ptr<List>, std::unique_ptr<Map>,
                              std::shared_ptr<const Marshaler>>;
  struct UintTag {};
  Value(UintTag, uint64_t u) : v_(u) {}
  Holder v_;
};

// Natural key order: compared character by character up to the first
// difference, where two letters compare by code point, a non-letter sorts
// before a letter, and runs of decimal digits compare by numeric value; a
// key that is a prefix of the other sorts first.
bool NaturalLess(std::string_view a, std::string_view b);

// Orders map keys as they are written: texts by NaturalLess; keys of
// different kinds by kind (numbers before texts); numbers by value.
bool KeyLess(const Value& a, const Value& b);

class Map {
 public:
  enum class Order { Insertion, Natural };
  using Entry = std::pair<Value, Value>;

  explicit Map(Order order = Order::Natural);
  static Map Record() { return Map(Order::Insertion); }
  Map(const Map& o);
  Map(Map&& o) noexcept;
  Map& operator=(const Map& o);
  Map& operator=(Map&& o) noexcept;
  ~Map();

  Order order() const { return order_; }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  // Sets a key: an existing equal key keeps its place and takes the value.
  void Set(Value key, Value value);
  // The value stored under key; a new key is appended with a null value
  // (an existing equal key keeps its place): Set for a value built where
  // it is stored.
  Value& Slot(Value key);
  // Appends without looking for an equal key (records build this way).
  void Append(Value key, Value value);
  // A record field that is left out when empty (and omitEmpty is set). A
  // field that refers to another record is left out only when absent: add
  // it with omitEmpty false when present, since a present record whose
  // fields are all empty still counts as empty here.
  void Field(std::string key, Value value, bool omitEmpty) {
    if (!omitEmpty || !value.IsEmpty()) Append(Value(std::move(key)), std::move(value));
  }

  const Value* Find(const Value& key) const;
  Value* Find(const Value& key);
  // A text key (the common case of configuration and records).
  const Value* Find(std::string_view key) const;
  const Value* Find(const char* key) const { return Find(std::string_view(key)); }
  const Value* Find(const std::string& key) const { return Find(std::string_view(key)); }
  Value* Find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
  Value* Find(const char* key) { return Find(std::string_view(key)); }
  Value* Find(const std::string& key) { return Find(std::string_view(key)); }
  bool Erase(const Value& key);

  // Entries as stored (insertion order). Changing keys through the mutable
  // form is allowed: the map then finds keys afresh.
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>& entries();
  // Entries in the order the writer writes them.
  std::vector<const Entry*> Ordered() const;

  friend bool operator==(const Map& a, const Map& b);

 private:
  // Positions of text keys (the first entry of each), made once a large map
  // is searched; small maps are searched entry by entry.
  struct KeyIndex;
  const KeyIndex* Index() const;

  Order order_;
  std::vector<Entry> entries_;
  mutable std::unique_ptr<KeyIndex> index_;
};

// A canonical one-line dump of a value, used by tests and messages:
// null, bool:true, int:1, uint:1, float:1.5, str:"a", [..], {k:v,...} with
// map entries sorted by their dumped text.
std::string Dump(const Value& v);

// Go's strconv.FormatFloat(f, 'g', -1, 64) and FormatFloat(f, 'f', -1, 64).
std::string FormatFloatG(double f);
std::string FormatFloatF(double f);

}  // namespace quorvel::platform::yaml
