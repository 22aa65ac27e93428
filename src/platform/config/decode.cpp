/*
 * Copies a loosely typed tree into plain variables through a list of fields, where a field pairs a
 * key with a closure that writes through the caller's pointer. Decode checks that the root is a
 * map, then DecodeFields looks up the keys and runs the closures, passing a dotted name for
 * messages. Nested records go back through DecodeFields with the same error list, so a bad field
 * does not stop the ones after it. Fields that did decode keep their new values even when Decode
 * ends in an error.
 */
#include "platform/config/decode.h"

#include <algorithm>
#include <cctype>

#include "platform/config/text.h"

namespace quorvel::platform::config {

using yaml::Value;

namespace {

std::string Unconvertible(const std::string& name, const char* want, const Value& v) {
  return "'" + name + "' expected type '" + want + "', got unconvertible type '" + GoTypeName(v) + "', value: '" +
         GoValueText(v) + "'";
}

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower is undefined for negative arguments, which bytes of non-ASCII text can be where char
  // is signed; hence the casts.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const Value* Lookup(const yaml::Map& m, const std::string& key) {
  // The exact spelling wins: with both "Name" and "name" present, a field "name" takes the second.
  // Only without an exact match does the first entry differing in case count.
  if (const Value* v = m.Find(std::string_view(key))) return v;
  for (const auto& [k, v] : m.entries())
    if (k.IsString() && EqualFold(k.AsString(), key)) return &v;
  return nullptr;
}

// The comma operator stores the answer and then returns true. A text in neither list returns false
// and leaves out as it was.
bool ParseGoBool(const std::string& s, bool& out) {
  static const char* kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
  static const char* kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
  for (const char* t : kTrue)
    if (s == t) return out = true, true;
  for (const char* f : kFalse)
    if (s == f) return out = false, true;
  return false;
}

// Reads a sign, then a base prefix, then digits: "-0x1F" gives base 16 and 1 * 16 + 15 = 31, so
// -31. "010" is octal and gives 8, while a lone "0" stays decimal. out is written only on success.
bool ParseGoInt(const std::string& s, int64_t& out) {
  std::string t;
  for (char c : s)
    if (c != '_') t += c;
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  int base = 10;
  if (t.size() > i + 1 && t[i] == '0') {
    char p = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i + 1])));
    if (p == 'x') base = 16, i += 2;
    else if (p == 'o') base = 8, i += 2;
    else if (p == 'b') base = 2, i += 2;
    else base = 8, i += 1;
  }
  if (i >= t.size()) return false;
  unsigned long long v = 0;
  for (; i < t.size(); ++i) {
    // Letters count from 10 whatever the base, and 99 marks other characters; the comparison with
    // base then refuses both kinds of bad digit.
    int d = std::isdigit(static_cast<unsigned char>(t[i])) ? t[i] - '0'
            : std::isalpha(static_cast<unsigned char>(t[i])) ? std::tolower(static_cast<unsigned char>(t[i])) - 'a' + 10
                                                               : 99;
    if (d >= base) return false;
    // Tested before the multiplication, so v cannot wrap. The limit is 2^63, one above the largest
    // positive value, to let the magnitude of the most negative one through; the check after the
    // loop refuses it without a minus sign.
    if (v > (0x8000000000000000ull - d) / base) return false;
    v = v * base + d;
  }
  if (!neg && v > 0x7FFFFFFFFFFFFFFFull) return false;
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

void DecodeFields(const std::string& name, const Value& v, const std::vector<Field>& fields,
                  std::vector<std::string>& errors) {
  const yaml::Map& m = v.AsMap();
  for (const Field& f : fields) {
    const Value* fv = Lookup(m, f.key());
    if (fv == nullptr || fv->IsNull()) continue;
    // The name grows with the nesting: "email" inside "contact" is reported as "contact.email",
    // while a root field has no leading dot.
    f.decoder()(name.empty() ? f.key() : name + "." + f.key(), *fv, errors);
  }
}

}  // namespace

Field Field::Text(std::string key, std::string* out) {
  // The closure keeps the raw pointer, so the target must outlive the field. An unconvertible
  // value leaves the target unchanged.
  return Field(std::move(key), [out](const std::string& name, const Value& v, std::vector<std::string>& errors) {
    switch (v.kind()) {
      case Value::Kind::String: *out = v.AsString(); break;
      case Value::Kind::Bool: *out = v.AsBool() ? "1" : "0"; break;
      case Value::Kind::Int:
      case Value::Kind::Uint:
      case Value::Kind::Float: *out = ToText(&v); break;
      default: errors.push_back(Unconvertible(name, "string", v));
    }
  });
}

Field Field::Bool(std::string key, bool* out) {
  return Field(std::move(key), [out](const std::string& name, const Value& v, std::vector<std::string>& errors) {
    switch (v.kind()) {
      case Value::Kind::Bool: *out = v.AsBool(); break;
      case Value::Kind::Int: *out = v.AsInt() != 0; break;
      case Value::Kind::Uint: *out = v.AsUint() != 0; break;
      case Value::Kind::Float: *out = v.AsFloat() != 0; break;
      case Value::Kind::String: {
        const std::string& s = v.AsString();
        // Handled first because ParseGoBool refuses an empty text.
        if (s.empty()) {
          *out = false;
        } else if (!ParseGoBool(s, *out)) {
          errors.push_back("cannot parse '" + name + "' as bool: strconv.ParseBool: parsing \"" + s +
                           "\": invalid syntax");
        }
        break;
      }
      default: errors.push_back(Unconvertible(name, "bool", v));
    }
  });
}

Field Field::Int(std::string key, int64_t* out) {
  return Field(std::move(key), [out](const std::string& name, const Value& v, std::vector<std::string>& errors) {
    switch (v.kind()) {
      case Value::Kind::Bool: *out = v.AsBool() ? 1 : 0; break;
      case Value::Kind::Int: *out = v.AsInt(); break;
      case Value::Kind::Uint: *out = static_cast<int64_t>(v.AsUint()); break;
      case Value::Kind::Float: *out = static_cast<int64_t>(v.AsFloat()); break;
      case Value::Kind::String: {
        const std::string& s = v.AsString();
        if (s.empty()) {
          *out = 0;
        } else if (!ParseGoInt(s, *out)) {
          errors.push_back("cannot parse '" + name + "' as int: strconv.ParseInt: parsing \"" + s +
                           "\": invalid syntax");
        }
        break;
      }
      default: errors.push_back(Unconvertible(name, "int", v));
    }
  });
}

Field Field::Any(std::string key, Value* out) {
  return Field(std::move(key), [out](const std::string&, const Value& v, std::vector<std::string>&) { *out = v; });
}

Field Field::Record(std::string key, std::function<std::vector<Field>()> make) {
  return Field(std::move(key), [make](const std::string& name, const Value& v, std::vector<std::string>& errors) {
    if (!v.IsMap()) {
      errors.push_back("'" + name + "' expected a map, got '" + GoKindName(v) + "'");
      return;
    }
    // make() runs only after the map check, so whatever it creates comes into being only for a key
    // that holds a map.
    DecodeFields(name, v, make(), errors);
  });
}

base::Status Decode(const Value* v, const std::vector<Field>& fields) {
  if (v == nullptr || v->IsNull()) return base::Ok();
  if (!v->IsMap()) return base::Error{"'' expected a map, got '" + GoKindName(*v) + "'"};
  std::vector<std::string> errors;
  DecodeFields("", *v, fields, errors);
  if (errors.empty()) return base::Ok();
  for (auto& e : errors) e = "* " + e;
  // Sorting makes the message independent of the order in which the fields were listed.
  std::sort(errors.begin(), errors.end());
  std::string msg = std::to_string(errors.size()) + " error(s) decoding:\n\n";
  for (size_t i = 0; i < errors.size(); ++i) msg += (i ? "\n" : "") + errors[i];
  return base::Error{msg};
}

}  // namespace quorvel::platform::config
