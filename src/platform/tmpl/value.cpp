// The dynamic value, its printing in Go's %v form, and SimpleRecord.
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl {

namespace {

// Marks a lookup hint filled by a SimpleRecord.
constexpr char kSimpleShape = 0;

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

}  // namespace

void Value::WrongKind(const char* want) {
  throw base::InternalError(std::string("template value is not a ") + want);
}

Value::Value(const char* s) : Value(std::string_view(s)) {}
Value::Value(std::string s) : kind_(Kind::String) {
  if (s.size() <= kSmall) {
    rep_ = Rep::Small;
    ::new (&s_) std::string(std::move(s));
  } else {
    rep_ = Rep::Shared;
    ::new (&p_) std::shared_ptr<const void>(std::make_shared<const std::string>(std::move(s)));
  }
}
Value::Value(std::string_view s) : kind_(Kind::String) {
  if (s.size() <= kSmall) {
    rep_ = Rep::Small;
    ::new (&s_) std::string(s);
  } else {
    rep_ = Rep::Shared;
    ::new (&p_) std::shared_ptr<const void>(std::make_shared<const std::string>(s));
  }
}
Value::Value(List l) : kind_(Kind::List), rep_(Rep::Shared) {
  ::new (&p_) std::shared_ptr<const void>(std::make_shared<const List>(std::move(l)));
}
Value::Value(Map m) : kind_(Kind::Map), rep_(Rep::Shared) {
  ::new (&p_) std::shared_ptr<const void>(std::make_shared<const Map>(std::move(m)));
}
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
  for (const auto& m : methods_) shadowed_ = shadowed_ || m.name == name;
  fields_.emplace_back(std::move(name), std::move(v));
  return *this;
}

SimpleRecord& SimpleRecord::SetMethod(std::string name, Func f) {
  const auto* fixed = f.target<detail::ArityFunc>();
  const size_t arity = fixed ? fixed->arity : kAnyArity;
  for (auto& m : methods_) {
    if (m.name == name) {
      m.f = std::move(f);
      m.arity = arity;
      return *this;
    }
  }
  for (const auto& [n, v] : fields_) shadowed_ = shadowed_ || n == name;
  methods_.push_back({std::move(name), std::move(f), arity});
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

// Slots number the methods first, then the fields. A hinted method is right
// when its name matches; so is a hinted field, unless some method has the
// name of a field (a method comes first), which the full search settles.
Record::Member SimpleRecord::Lookup(std::string_view name, LookupHint& hint) const {
  const size_t nm = methods_.size();
  auto method = [this](size_t i) {
    Member found;
    const NamedMethod& m = methods_[i];
    if (m.arity == kAnyArity) {
      found.method = &m.f;
    } else {
      found.method = &m.f.target<detail::ArityFunc>()->f;
      found.arity = m.arity;
    }
    return found;
  };
  if (hint.shape == &kSimpleShape) {
    const size_t s = hint.slot;
    if (s < nm) {
      if (SameName(methods_[s].name, name)) return method(s);
    } else if (s - nm < fields_.size() && !shadowed_) {
      const auto& [n, v] = fields_[s - nm];
      if (SameName(n, name)) return Member{&v};
    }
  }
  for (size_t i = 0; i < nm; i++) {
    if (SameName(methods_[i].name, name)) {
      hint = {&kSimpleShape, i};
      return method(i);
    }
  }
  for (size_t i = 0; i < fields_.size(); i++) {
    if (SameName(fields_[i].first, name)) {
      hint = {&kSimpleShape, nm + i};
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
