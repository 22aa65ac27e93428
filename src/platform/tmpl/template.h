// A text-template engine with the syntax and semantics of Go's text/template
// (the subset this program's templates use), over a dynamic value type.
//
// Offered: text and actions, {{- and -}} trim markers, comments, fields and
// map keys in chains (.a.b, $x.a, $.a, (pipeline).a), variables ($x := ...,
// $x = ..., range $i, $x := ...), if / else if / else, range over lists and
// maps (sorted keys) with else, pipelines and parenthesised calls, string,
// raw string, character, integer, float, boolean and nil literals, the
// built-ins len, gt and not, record methods and the function map (whose
// entries replace built-ins of the same name). Output, truth and error texts
// are Go's, byte for byte.
//
// Refused at parse time, where Go would accept: with, define, template,
// block, break, continue, every other built-in (and, or, eq, printf, ...),
// complex numbers, and nesting deeper than 1000 levels. Function arguments
// are handed over as they are: there is no conversion to typed Go
// parameters, so a function checks the kinds it gets; FixedArity declares
// an argument count the engine checks as Go does.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/result.h"

namespace quorvel::platform::tmpl {

class Value;
using List = std::vector<Value>;
// Keys iterate in sorted order, as Go's templates range over maps; a key is
// found by any string-like text without a copy of it.
using Map = std::map<std::string, Value, std::less<>>;

// A function of a template's function map, or a method of a record. It may
// fail; the error stops execution like a Go function returning an error.
using Func = std::function<base::Result<Value>(std::span<const Value> args)>;
using FuncMap = std::map<std::string, Func, std::less<>>;

namespace detail {
// The callable that FixedArity wraps; the engine recognises it.
struct ArityFunc {
  size_t arity;
  Func f;
  base::Result<Value> operator()(std::span<const Value> args) const;
};
}  // namespace detail

// A function (or method) taking exactly n arguments. The engine checks the
// count before evaluating the arguments and fails as Go does ("wrong number
// of args for NAME: want N got M"); functions without a declared arity get
// whatever the template passes.
Func FixedArity(size_t n, Func f);

// A record: named fields in declared order (printed as Go prints a struct:
// {a b}) and named methods, reached as .Field and .Method args.
class Record {
 public:
  virtual ~Record() = default;
  // nullptr when the record has no field of that name.
  virtual const Value* Field(std::string_view name) const = 0;
  // nullptr when the record has no method of that name. The method receives
  // only the call's arguments.
  virtual const Func* Method(std::string_view name) const = 0;
  // The fields in declared order, for printing.
  virtual std::vector<const Value*> Fields() const = 0;
  // The type's name in error texts ("can't evaluate field X in type T").
  virtual std::string_view TypeName() const { return "record"; }

  // What a template reaches by a name: a method (which wins over a field of
  // the same name), a field, or neither.
  struct Member {
    const Value* field = nullptr;
    // Called with the call's arguments, once their count is checked against
    // arity (kAnyArity: no check).
    const Func* method = nullptr;
    size_t arity = kAnyArity;
    // A method of no arguments whose answer is known: a call without
    // arguments gives it without calling method.
    const Value* answer = nullptr;
  };
  static constexpr size_t kAnyArity = static_cast<size_t>(-1);
  // What a lookup may keep for the next one of the same name at the same
  // place of a template; a record reads and fills it as it likes.
  struct LookupHint {
    const void* shape = nullptr;
    size_t slot = 0;
  };
  // The member named name. The default asks Method, then Field; the records
  // of this library answer a lookup that hint already found without
  // comparing names.
  virtual Member Lookup(std::string_view name, LookupHint& hint) const;
};

// A dynamic value: nil, bool, int64, double, string, list, map or record.
// Copies are cheap: a string of up to 24 bytes is held in place (no
// allocation to make it, a copy of a few words to copy it), longer strings,
// lists, maps and records are shared.
class Value {
 public:
  enum class Kind : uint8_t { Nil, Bool, Int, Float, String, List, Map, Record };

  Value() : i_(0) {}
  Value(bool b) : kind_(Kind::Bool), b_(b) {}
  Value(int i) : kind_(Kind::Int), i_(i) {}
  Value(int64_t i) : kind_(Kind::Int), i_(i) {}
  Value(double d) : kind_(Kind::Float), d_(d) {}
  Value(const char* s);
  Value(std::string s);
  Value(std::string_view s);
  Value(List l);
  Value(Map m);
  Value(std::shared_ptr<const Record> r);
  // Any other integer type (size_t, long long, ...) as an int64.
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int> &&
             !std::is_same_v<T, int64_t>)
  Value(T i) : Value(static_cast<int64_t>(i)) {}

  Value(const Value& o) {
    if (o.rep_ == Rep::Shared) {
      CopyHeader(o);
      ::new (&p_) std::shared_ptr<const void>(o.p_);
    } else {
      CopyBytes(o);
    }
  }
  Value(Value&& o) noexcept {
    if (o.rep_ == Rep::Shared) {
      CopyHeader(o);
      ::new (&p_) std::shared_ptr<const void>(std::move(o.p_));
    } else {
      CopyBytes(o);
    }
  }
  Value& operator=(const Value& o) {
    if (this == &o) return *this;
    if (rep_ != Rep::Shared) {
      ::new (this) Value(o);
      return *this;
    }
    // o may live inside what this value shares: let that go only after the
    // copy.
    Value copy(o);
    Release();
    ::new (this) Value(std::move(copy));
    return *this;
  }
  // Nothing a value shares can be moved from, so o is never inside this.
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      Release();
      ::new (this) Value(std::move(o));
    }
    return *this;
  }
  ~Value() { Release(); }

  Kind kind() const { return kind_; }
  // Accessors; calling the wrong one is an InternalError. The text a string
  // value gives lives as long as the value.
  bool AsBool() const {
    if (kind_ != Kind::Bool) WrongKind("bool");
    return b_;
  }
  int64_t AsInt() const {
    if (kind_ != Kind::Int) WrongKind("integer");
    return i_;
  }
  double AsFloat() const {
    if (kind_ != Kind::Float) WrongKind("float");
    return d_;
  }
  std::string_view AsString() const {
    if (kind_ != Kind::String) WrongKind("string");
    if (rep_ == Rep::Small) return {small_, size_};
    return *static_cast<const std::string*>(p_.get());
  }
  const List& AsList() const {
    if (kind_ != Kind::List) WrongKind("list");
    return *static_cast<const List*>(p_.get());
  }
  const Map& AsMap() const {
    if (kind_ != Kind::Map) WrongKind("map");
    return *static_cast<const Map*>(p_.get());
  }
  const Record& AsRecord() const {
    if (kind_ != Kind::Record) WrongKind("record");
    return *static_cast<const Record*>(p_.get());
  }

  // Go's truth: false, 0, nil, and empty strings, lists and maps are false.
  bool Truthy() const;

 private:
  [[noreturn]] static void WrongKind(const char* want);
  // Holds the text s, in place when it is short; a std::string is moved
  // into its share, a view copied.
  template <typename S>
  void SetString(S&& s);

  // Which member of the union is alive: a scalar or the bytes of a short
  // string (both copied as they are), or a share.
  enum class Rep : uint8_t { Plain, Small, Shared };
  static constexpr size_t kSmall = 24;

  void CopyHeader(const Value& o) {
    kind_ = o.kind_;
    rep_ = o.rep_;
    size_ = o.size_;
  }
  // This value is unformed; o holds no share, so its bytes are all it is.
  void CopyBytes(const Value& o) {
    CopyHeader(o);
    std::memcpy(small_, o.small_, kSmall);
  }
  // Ends a share; the value is left unformed.
  void Release() {
    if (rep_ == Rep::Shared) p_.~shared_ptr();
  }

  Kind kind_ = Kind::Nil;
  Rep rep_ = Rep::Plain;
  uint8_t size_ = 0;  // of a short string
  union {
    bool b_;
    int64_t i_;
    double d_;
    char small_[kSmall];
    // The shared string, List, Map or Record.
    std::shared_ptr<const void> p_;
  };
};

inline bool Value::Truthy() const {
  switch (kind_) {
    case Kind::Nil:
      return false;
    case Kind::Bool:
      return b_;
    case Kind::Int:
      return i_ != 0;
    case Kind::Float:
      return d_ != 0;
    case Kind::String:
      return !AsString().empty();
    case Kind::List:
      return !AsList().empty();
    case Kind::Map:
      return !AsMap().empty();
    case Kind::Record:
      return true;
  }
  return false;
}

// Appends v as Go's fmt prints it with %v: [a b] for lists, map[k:v] for
// maps, {f1 f2} for records, <nil> for nil, floats in Go's shortest form.
void AppendValue(std::string& out, const Value& v);
std::string ToString(const Value& v);

// A ready-made record: fields in declared order and methods, added by name.
class SimpleRecord;

namespace detail {

template <typename W>
[[gnu::always_inline]] inline bool SameWords(const char* p, const char* q, size_t n) {
  W a, b, c, d;
  std::memcpy(&a, p, sizeof(W));
  std::memcpy(&b, q, sizeof(W));
  std::memcpy(&c, p + n - sizeof(W), sizeof(W));
  std::memcpy(&d, q + n - sizeof(W), sizeof(W));
  return ((a ^ b) | (c ^ d)) == 0;
}

// Names are short: compared by a few loads that may overlap, without a call.
[[gnu::always_inline]] inline bool SameName(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    if (n <= 16) return SameWords<uint64_t>(p, q, n);
    return std::memcmp(p, q, n) == 0;
  }
  if (n >= 4) return SameWords<uint32_t>(p, q, n);
  for (size_t i = 0; i < n; i++) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

// The half of SimpleRecord::Lookup that follows a hint, for the engine to
// take without a virtual call: true when the hint found the member.
inline bool HintedLookup(const SimpleRecord& r, std::string_view name, const Record::LookupHint& hint,
                  Record::Member& found);

}  // namespace detail

class SimpleRecord final : public Record {
 public:
  explicit SimpleRecord(std::string typeName = "record") : typeName_(std::move(typeName)) {}

  // Adds or replaces a field; a new field goes last.
  SimpleRecord& Set(std::string name, Value v);
  SimpleRecord& SetMethod(std::string name, Func f);

  const Value* Field(std::string_view name) const override;
  const Func* Method(std::string_view name) const override;
  std::vector<const Value*> Fields() const override;
  std::string_view TypeName() const override { return typeName_; }
  Member Lookup(std::string_view name, LookupHint& hint) const override;

 private:
  friend bool detail::HintedLookup(const SimpleRecord&, std::string_view, const LookupHint&, Member&);

  struct NamedMethod {
    std::string name;
    Func f;
    // FixedArity's count and the function it wraps, which a call from a
    // template reaches once the engine has checked the count; else
    // kAnyArity and f.
    size_t arity;
    Func call;
    const Func& Called() const { return arity == kAnyArity ? f : call; }
  };
  Member MethodMember(size_t i) const {
    Member found;
    found.method = &methods_[i].Called();
    found.arity = methods_[i].arity;
    return found;
  }
  std::string typeName_;
  std::vector<std::pair<std::string, Value>> fields_;
  std::vector<NamedMethod> methods_;
  // Some method has the name of a field.
  bool shadowed_ = false;
};

namespace detail {

// Marks a lookup hint filled by a SimpleRecord.
inline constexpr char kSimpleShape = 0;

// Slots number the methods first, then the fields. A hinted method is right
// when its name matches; so is a hinted field, unless some method has the
// name of a field (a method comes first), which the full search settles.
[[gnu::always_inline]] inline bool HintedLookup(const SimpleRecord& r, std::string_view name,
                                                const Record::LookupHint& hint, Record::Member& found) {
  if (hint.shape != &kSimpleShape) return false;
  const size_t nm = r.methods_.size();
  const size_t s = hint.slot;
  if (s < nm) {
    if (!SameName(r.methods_[s].name, name)) return false;
    found = r.MethodMember(s);
    return true;
  }
  if (s - nm >= r.fields_.size() || r.shadowed_) return false;
  const auto& [n, v] = r.fields_[s - nm];
  if (!SameName(n, name)) return false;
  found = Record::Member{&v};
  return true;
}

}  // namespace detail

// Shares a finished record as a Value.
inline Value MakeRecord(SimpleRecord r) { return Value(std::make_shared<const SimpleRecord>(std::move(r))); }

// A parsed template. Parse errors read like Go's:
//   template: NAME:LINE: message
// Execution errors like Go's:
//   template: NAME:LINE:COL: executing "NAME" at <ACTION>: message
class Template {
 public:
  static base::Result<Template> Parse(std::string name, std::string_view text, FuncMap funcs);

  // Appends the output to out; on an error, what was produced before it
  // stays in out.
  base::Status Execute(const Value& data, std::string& out) const;

  const std::string& Name() const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace quorvel::platform::tmpl
