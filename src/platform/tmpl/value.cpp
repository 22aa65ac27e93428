// The dynamic value, its printing in Go's %v form, and SimpleRecord.
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl {

namespace {

[[noreturn]] void WrongKind(const char* want) {
  throw base::InternalError(std::string("template value is not a ") + want);
}

}  // namespace

Value::Value() : i_(0) {}
Value::Value(bool b) : kind_(Kind::Bool), b_(b) {}
Value::Value(int i) : kind_(Kind::Int), i_(i) {}
Value::Value(int64_t i) : kind_(Kind::Int), i_(i) {}
Value::Value(double d) : kind_(Kind::Float), d_(d) {}
Value::Value(const char* s) : Value(std::string(s)) {}
Value::Value(std::string s) : kind_(Kind::String), i_(0), p_(std::make_shared<const std::string>(std::move(s))) {}
Value::Value(std::string_view s) : Value(std::string(s)) {}
Value::Value(List l) : kind_(Kind::List), i_(0), p_(std::make_shared<const List>(std::move(l))) {}
Value::Value(Map m) : kind_(Kind::Map), i_(0), p_(std::make_shared<const Map>(std::move(m))) {}
Value::Value(std::shared_ptr<const Record> r) : i_(0) {
  if (r) {
    kind_ = Kind::Record;
    p_ = std::move(r);
  }
}

Value::Kind Value::kind() const { return kind_; }

bool Value::AsBool() const {
  if (kind_ != Kind::Bool) WrongKind("bool");
  return b_;
}
int64_t Value::AsInt() const {
  if (kind_ != Kind::Int) WrongKind("integer");
  return i_;
}
double Value::AsFloat() const {
  if (kind_ != Kind::Float) WrongKind("float");
  return d_;
}
const std::string& Value::AsString() const {
  if (kind_ != Kind::String) WrongKind("string");
  return *static_cast<const std::string*>(p_.get());
}
const List& Value::AsList() const {
  if (kind_ != Kind::List) WrongKind("list");
  return *static_cast<const List*>(p_.get());
}
const Map& Value::AsMap() const {
  if (kind_ != Kind::Map) WrongKind("map");
  return *static_cast<const Map*>(p_.get());
}
const Record& Value::AsRecord() const {
  if (kind_ != Kind::Record) WrongKind("record");
  return *static_cast<const Record*>(p_.get());
}

bool Value::Truthy() const {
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

// Go's %v of a float64: the shortest digits that read back, in %e form when
// the decimal exponent is below -4 or at least 6, else in %f form.
static void AppendFloat(std::string& out, double d) {
  if (std::isnan(d)) {
    out += "NaN";
    return;
  }
  if (std::isinf(d)) {
    out += d > 0 ? "+Inf" : "-Inf";
    return;
  }
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  (void)ec;
  // buf holds [-]D[.DDD]e(+|-)XX
  std::string_view s(buf, end - buf);
  bool neg = false;
  if (!s.empty() && s[0] == '-') {
    neg = true;
    s.remove_prefix(1);
  }
  size_t e = s.find('e');
  std::string digits;
  digits += s[0];
  if (e > 1) digits.append(s.substr(2, e - 2));
  int exp = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") exp = 0;
  if (neg) out += '-';
  // Go's shortest %v switches to the exponent form outside 1e-4 <= |d| < 1e6.
  int nd = static_cast<int>(digits.size());
  const int eprec = 6;
  if (exp < -4 || exp >= eprec) {
    out += digits[0];
    if (nd > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += 'e';
    out += exp < 0 ? '-' : '+';
    int ax = exp < 0 ? -exp : exp;
    if (ax < 10) out += '0';
    out += std::to_string(ax);
    return;
  }
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
    return;
  }
  if (nd <= exp + 1) {
    out += digits;
    out.append(static_cast<size_t>(exp + 1 - nd), '0');
    return;
  }
  out.append(digits, 0, exp + 1);
  out += '.';
  out.append(digits, exp + 1, std::string::npos);
}

void AppendValue(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Nil:
      out += "<nil>";
      return;
    case Value::Kind::Bool:
      out += v.AsBool() ? "true" : "false";
      return;
    case Value::Kind::Int: {
      char buf[24];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.AsInt());
      (void)ec;
      out.append(buf, end);
      return;
    }
    case Value::Kind::Float:
      AppendFloat(out, v.AsFloat());
      return;
    case Value::Kind::String:
      out += v.AsString();
      return;
    case Value::Kind::List: {
      out += '[';
      bool first = true;
      for (const Value& e : v.AsList()) {
        if (!first) out += ' ';
        first = false;
        AppendValue(out, e);
      }
      out += ']';
      return;
    }
    case Value::Kind::Map: {
      out += "map[";
      bool first = true;
      for (const auto& [k, e] : v.AsMap()) {
        if (!first) out += ' ';
        first = false;
        out += k;
        out += ':';
        AppendValue(out, e);
      }
      out += ']';
      return;
    }
    case Value::Kind::Record: {
      out += '{';
      bool first = true;
      for (const Value* e : v.AsRecord().Fields()) {
        if (!first) out += ' ';
        first = false;
        AppendValue(out, *e);
      }
      out += '}';
      return;
    }
  }
}

std::string ToString(const Value& v) {
  std::string s;
  AppendValue(s, v);
  return s;
}

base::Result<Value> detail::ArityFunc::operator()(std::span<const Value> args) const {
  if (args.size() != arity) {
    return base::Error{"wrong number of args: want " + std::to_string(arity) + " got " + std::to_string(args.size())};
  }
  return f(args);
}

Func FixedArity(size_t n, Func f) { return detail::ArityFunc{n, std::move(f)}; }

SimpleRecord& SimpleRecord::Set(std::string name, Value v) {
  for (auto& [n, f] : fields_) {
    if (n == name) {
      f = std::move(v);
      return *this;
    }
  }
  fields_.emplace_back(std::move(name), std::move(v));
  return *this;
}

SimpleRecord& SimpleRecord::SetMethod(std::string name, Func f) {
  for (auto& [n, m] : methods_) {
    if (n == name) {
      m = std::move(f);
      return *this;
    }
  }
  methods_.emplace_back(std::move(name), std::move(f));
  return *this;
}

const Value* SimpleRecord::Field(std::string_view name) const {
  for (const auto& [n, f] : fields_) {
    if (n.size() == name.size() && std::memcmp(n.data(), name.data(), name.size()) == 0) return &f;
  }
  return nullptr;
}

const Func* SimpleRecord::Method(std::string_view name) const {
  for (const auto& [n, m] : methods_) {
    if (n == name) return &m;
  }
  return nullptr;
}

std::vector<const Value*> SimpleRecord::Fields() const {
  std::vector<const Value*> out;
  out.reserve(fields_.size());
  for (const auto& [n, f] : fields_) out.push_back(&f);
  return out;
}

}  // namespace quorvel::platform::tmpl
