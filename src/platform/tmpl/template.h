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
#include <functional>
#include <map>
#include <memory>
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
// Keys iterate in sorted order, as Go's templates range over maps.
using Map = std::map<std::string, Value>;

// A function of a template's function map, or a method of a record. It may
// fail; the error stops execution like a Go function returning an error.
using Func = std::function<base::Result<Value>(std::span<const Value> args)>;
using FuncMap = std::map<std::string, Func>;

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
};

// A dynamic value: nil, bool, int64, double, string, list, map or record.
// Copies are cheap: strings, lists, maps and records are shared.
class Value {
 public:
  enum class Kind { Nil, Bool, Int, Float, String, List, Map, Record };

  Value();
  Value(bool b);
  Value(int i);
  Value(int64_t i);
  Value(double d);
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

  Kind kind() const;
  // Accessors; calling the wrong one is an InternalError.
  bool AsBool() const;
  int64_t AsInt() const;
  double AsFloat() const;
  const std::string& AsString() const;
  const List& AsList() const;
  const Map& AsMap() const;
  const Record& AsRecord() const;

  // Go's truth: false, 0, nil, and empty strings, lists and maps are false.
  bool Truthy() const;

 private:
  Kind kind_ = Kind::Nil;
  union {
    bool b_;
    int64_t i_;
    double d_;
  };
  // The shared string, List, Map or Record.
  std::shared_ptr<const void> p_;
};

// Appends v as Go's fmt prints it with %v: [a b] for lists, map[k:v] for
// maps, {f1 f2} for records, <nil> for nil, floats in Go's shortest form.
void AppendValue(std::string& out, const Value& v);
std::string ToString(const Value& v);

// A ready-made record: fields in declared order and methods, added by name.
class SimpleRecord : public Record {
 public:
  explicit SimpleRecord(std::string typeName = "record") : typeName_(std::move(typeName)) {}

  // Adds or replaces a field; a new field goes last.
  SimpleRecord& Set(std::string name, Value v);
  SimpleRecord& SetMethod(std::string name, Func f);

  const Value* Field(std::string_view name) const override;
  const Func* Method(std::string_view name) const override;
  std::vector<const Value*> Fields() const override;
  std::string_view TypeName() const override { return typeName_; }

 private:
  std::string typeName_;
  std::vector<std::pair<std::string, Value>> fields_;
  std::vector<std::pair<std::string, Func>> methods_;
};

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
