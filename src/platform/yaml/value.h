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
#include <new>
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

  Value() : kind_(Kind::Null) { i_ = 0; }
  Value(std::nullptr_t) : Value() {}
  Value(bool b) : kind_(Kind::Bool) {
    i_ = 0;
    b_ = b;
  }
  Value(int i) : kind_(Kind::Int) { i_ = i; }
  Value(long i) : kind_(Kind::Int) { i_ = i; }
  Value(long long i) : kind_(Kind::Int) { i_ = i; }
  Value(unsigned i) : kind_(Kind::Int) { i_ = i; }
  // Unsigned values above the signed range stay unsigned, as they read back.
  static Value Unsigned(uint64_t u);
  Value(double d) : kind_(Kind::Float) { f_ = d; }
  Value(std::string s) : kind_(Kind::String) { new (&s_) std::string(std::move(s)); }
  Value(std::string_view s) : kind_(Kind::String) { new (&s_) std::string(s); }
  Value(const char* s) : kind_(Kind::String) { new (&s_) std::string(s); }
  Value(List l);
  Value(Map m);
  Value(std::shared_ptr<const Marshaler> m) : kind_(Kind::Marshaler) {
    new (&marshaler_) std::shared_ptr<const Marshaler>(std::move(m));
  }

  Value(const Value& o);
  Value(Value&& o) noexcept : kind_(o.kind_) { Take(o); }
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      Destroy();
      kind_ = o.kind_;
      Take(o);
    }
    return *this;
  }
  ~Value() { Destroy(); }

  Kind kind() const { return kind_; }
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
  bool AsBool() const {
    if (!IsBool()) Mismatch("boolean");
    return b_;
  }
  int64_t AsInt() const {
    if (!IsInt()) Mismatch("signed integer");
    return i_;
  }
  uint64_t AsUint() const {
    if (!IsUint()) Mismatch("unsigned integer");
    return u_;
  }
  double AsFloat() const {
    if (!IsFloat()) Mismatch("float");
    return f_;
  }
  const std::string& AsString() const {
    if (!IsString()) Mismatch("text");
    return s_;
  }
  const List& AsList() const {
    if (!IsList()) Mismatch("list");
    return *list_;
  }
  List& AsList() {
    if (!IsList()) Mismatch("list");
    return *list_;
  }
  const Map& AsMap() const {
    if (!IsMap()) Mismatch("map");
    return *map_;
  }
  Map& AsMap() {
    if (!IsMap()) Mismatch("map");
    return *map_;
  }
  const Marshaler& AsMarshaler() const {
    if (kind() != Kind::Marshaler) Mismatch("marshaler");
    return *marshaler_;
  }

  // Empty in the sense of a left-out field: null, false, zero, "", an empty
  // list or map, a record whose every field is empty.
  bool IsEmpty() const;

  // Structural equality (an Int 1 and a Float 1 differ, as map keys do).
  friend bool operator==(const Value& a, const Value& b);

 private:
  // Documents are trees of hundreds of thousands of values, each moved a
  // few times while it is read: the value is a plain tagged union, whose
  // moves copy a word or steal a pointer. A value moved from keeps its
  // kind, with an empty text or no list or map behind it.
  [[noreturn]] static void Mismatch(const char* want);
  // Moves the content of o (of kind kind_) into this value's storage.
  void Take(Value& o) noexcept {
    switch (kind_) {
      case Kind::Null: i_ = 0; break;
      case Kind::Bool: i_ = 0; b_ = o.b_; break;
      case Kind::Int: i_ = o.i_; break;
      case Kind::Uint: u_ = o.u_; break;
      case Kind::Float: f_ = o.f_; break;
      case Kind::String: new (&s_) std::string(std::move(o.s_)); break;
      case Kind::List: list_ = o.list_; o.list_ = nullptr; break;
      case Kind::Map: map_ = o.map_; o.map_ = nullptr; break;
      case Kind::Marshaler: new (&marshaler_) std::shared_ptr<const Marshaler>(std::move(o.marshaler_)); break;
    }
  }
  // Only texts, lists, maps and marshalers hold anything to give back.
  void Destroy() noexcept {
    if (kind_ >= Kind::String) DestroyContent();
  }
  inline void DestroyContent() noexcept;

  Kind kind_;
  union {
    bool b_;
    int64_t i_;
    uint64_t u_;
    double f_;
    std::string s_;
    List* list_;
    Map* map_;
    std::shared_ptr<const Marshaler> marshaler_;
  };
};

// Natural key order: compared character by character up to the first
// difference, where two letters compare by code point, a non-letter sorts
// before a letter, and runs of decimal digits compare by numeric value; a
// key that is a prefix of the other sorts first.
bool NaturalLess(std::string_view a, std::string_view b);
// The same order for two texts the caller knows to be ASCII, without looking.
bool NaturalLessAscii(std::string_view a, std::string_view b);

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
  const Value* Find(std::string_view key) const {
    if (entries_.size() >= kIndexFrom) return FindIndexed(key);
    for (const Entry& e : entries_) {
      if (e.first.IsString() && e.first.AsString() == key) return &e.second;
    }
    return nullptr;
  }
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
  // Below this many entries a search entry by entry is as quick as an index.
  static constexpr size_t kIndexFrom = 16;
  const KeyIndex* Index() const;
  const Value* FindIndexed(std::string_view key) const;

  Order order_;
  std::vector<Entry> entries_;
  mutable std::unique_ptr<KeyIndex> index_;
};

inline void Value::DestroyContent() noexcept {
  switch (kind_) {
    case Kind::String: s_.~basic_string(); break;
    case Kind::List: delete list_; break;
    case Kind::Map: delete map_; break;
    case Kind::Marshaler: marshaler_.~shared_ptr(); break;
    default: break;
  }
}

// A canonical one-line dump of a value, used by tests and messages:
// null, bool:true, int:1, uint:1, float:1.5, str:"a", [..], {k:v,...} with
// map entries sorted by their dumped text.
std::string Dump(const Value& v);

// Go's strconv.FormatFloat(f, 'g', -1, 64) and FormatFloat(f, 'f', -1, 64).
std::string FormatFloatG(double f);
std::string FormatFloatF(double f);

}  // namespace quorvel::platform::yaml
