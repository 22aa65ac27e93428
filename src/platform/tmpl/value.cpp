// The dynamic value, its printing in Go's %v form, and SimpleRecord.
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl {

using detail::SameName;

// Throwing here keeps an accessor from reading a union member that is not alive.
void Value::WrongKind(const char* want) {
  throw base::InternalError(std::string("template value is not a ") + want);
}

// Without this overload a const char* would convert to bool and pick Value(bool). s must be a
// NUL-terminated string, not null, since string_view measures it.
Value::Value(const char* s) : Value(std::string_view(s)) {}
// A text of 24 bytes still fits in place, one of 25 goes into a share. The in-place bytes get no
// terminator, so size_ alone tells where the text ends.
template <typename S>
[[gnu::always_inline]] inline void Value::SetString(S&& s) {
  if (s.size() <= kSmall) {
    rep_ = Rep::Small;
    size_ = static_cast<uint8_t>(s.size());
    std::memcpy(small_, s.data(), s.size());
  } else {
    rep_ = Rep::Shared;
    ::new (&p_) std::shared_ptr<const void>(std::make_shared<const std::string>(std::forward<S>(s)));
  }
}
Value::Value(std::string s) : kind_(Kind::String) { SetString(std::move(s)); }
Value::Value(std::string_view s) : kind_(Kind::String) { SetString(s); }
Value::Value(List l) : kind_(Kind::List), rep_(Rep::Shared) {
  ::new (&p_) std::shared_ptr<const void>(std::make_shared<const List>(std::move(l)));
}
Value::Value(Map m) : kind_(Kind::Map), rep_(Rep::Shared) {
  ::new (&p_) std::shared_ptr<const void>(std::make_shared<const Map>(std::move(m)));
}
// A null pointer gives a nil value, so a value of kind Record holds a record in every case. i_ is
// set first for that nil case; the share is then built over it.
Value::Value(std::shared_ptr<const Record> r) : i_(0) {
  if (r) {
    kind_ = Kind::Record;
    rep_ = Rep::Shared;
    ::new (&p_) std::shared_ptr<const void>(std::move(r));
  }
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
  // The longest shortest-form double takes 24 characters, so buf cannot run out and ec needs no
  // look.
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
  // Skips the point: "1.5e+07" has e at 3 and gives the digits "15". With e at 1, as in "1e+20",
  // there is no fraction to take.
  if (e > 1) digits.append(s.substr(2, e - 2));
  int exp = 0;
  // from_chars accepts a minus sign but no plus, so only a '+' is stepped over.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") exp = 0;
  if (neg) out += '-';
  // Go's shortest %v switches to the exponent form outside 1e-4 <= |d| < 1e6.
  int nd = static_cast<int>(digits.size());
  const int eprec = 6;
  // 1234567 has exponent 6 and becomes 1.234567e+06; 0.00001 has exponent -5 and becomes 1e-05,
  // its exponent padded to two digits.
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
  // 0.00025 has the digits "25" and exponent -4: three zeros go between "0." and the digits.
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
    return;
  }
  // A whole number, filled up with zeros: 1200 has the digits "12" and exponent 3, so two zeros
  // follow. Otherwise the point falls inside the digits, as in 12.5 with "125" and exponent 1.
  if (nd <= exp + 1) {
    out += digits;
    out.append(static_cast<size_t>(exp + 1 - nd), '0');
    return;
  }
  out.append(digits, 0, exp + 1);
  out += '.';
  out.append(digits, exp + 1, std::string::npos);
}

// Appends without clearing out and calls itself for nested values. Strings go in raw, without
// quotes or escapes, at every level.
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
      // The pointers lead into the record, which v keeps alive during the loop; a record must not
      // give a null one.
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

// Checks the count when the wrapper itself is called, as through the Func that Method returns.
// Lookup hands out the inner function with its arity instead, leaving the check to the caller.
base::Result<Value> detail::ArityFunc::operator()(std::span<const Value> args) const {
  if (args.size() != arity) {
    return base::Error{"wrong number of args: want " + std::to_string(arity) + " got " + std::to_string(args.size())};
  }
  return f(args);
}

// The ArityFunc must stay the direct target of the Func: SetMethod and Record::Lookup find the
// count through target(), which would miss it inside another callable.
Func FixedArity(size_t n, Func f) { return detail::ArityFunc{n, std::move(f)}; }

// Replacing keeps the field's place and leaves shadowed_ valid, as no name is added. Adding may
// move the fields in memory, so pointers got earlier from Field, Fields or Lookup do not outlast
// it.
SimpleRecord& SimpleRecord::Set(std::string name, Value v) {
  for (auto& [n, f] : fields_) {
    if (n == name) {
      f = std::move(v);
      return *this;
    }
  }
  // Must run before name is moved into the new field.
  for (const auto& m : methods_) shadowed_ = shadowed_ || m.name == name;
  fields_.emplace_back(std::move(name), std::move(v));
  return *this;
}

SimpleRecord& SimpleRecord::SetMethod(std::string name, Func f) {
  // fixed points into f, so the arity and the inner function are copied out before f is moved
  // below.
  const auto* fixed = f.target<detail::ArityFunc>();
  const size_t arity = fixed ? fixed->arity : kAnyArity;
  Func call = fixed ? fixed->f : Func();
  for (auto& m : methods_) {
    if (m.name == name) {
      m.f = std::move(f);
      m.arity = arity;
      m.call = std::move(call);
      return *this;
    }
  }
  for (const auto& [n, v] : fields_) shadowed_ = shadowed_ || n == name;
  methods_.push_back({std::move(name), std::move(f), arity, std::move(call)});
  return *this;
}

const Value* SimpleRecord::Field(std::string_view name) const {
  for (const auto& [n, f] : fields_) {
    if (SameName(n, name)) return &f;
  }
  return nullptr;
}

const Func* SimpleRecord::Method(std::string_view name) const {
  for (const auto& m : methods_) {
    if (SameName(m.name, name)) return &m.f;
  }
  return nullptr;
}

// The method is asked first, so it hides a field of the same name. For a fixed arity the result
// points at the wrapped function inside the record's own Func. The hint is left untouched, and
// both pointers stay null when nothing matches.
Record::Member Record::Lookup(std::string_view name, LookupHint&) const {
  Member found;
  if (const Func* m = Method(name)) {
    if (const auto* fixed = m->target<detail::ArityFunc>()) {
      found.method = &fixed->f;
      found.arity = fixed->arity;
    } else {
      found.method = m;
    }
  } else {
    found.field = Field(name);
  }
  return found;
}

// An old hint does no harm, even one left by another SimpleRecord, because HintedLookup compares
// the name in the slot before using it. The full search goes through methods before fields to keep
// their precedence, and a miss leaves the hint as it was.
Record::Member SimpleRecord::Lookup(std::string_view name, LookupHint& hint) const {
  Member found;
  if (detail::HintedLookup(*this, name, hint, found)) return found;
  const size_t nm = methods_.size();
  for (size_t i = 0; i < nm; i++) {
    if (SameName(methods_[i].name, name)) {
      hint = {&detail::kSimpleShape, i};
      return MethodMember(i);
    }
  }
  for (size_t i = 0; i < fields_.size(); i++) {
    if (SameName(fields_[i].first, name)) {
      // Field slots start after the methods: with two methods, the field at index 1 gets slot 3.
      hint = {&detail::kSimpleShape, nm + i};
      return Member{&fields_[i].second};
    }
  }
  return {};
}

std::vector<const Value*> SimpleRecord::Fields() const {
  std::vector<const Value*> out;
  out.reserve(fields_.size());
  for (const auto& [n, f] : fields_) out.push_back(&f);
  return out;
}

}  // namespace quorvel::platform::tmpl
