/*
 * Turns generic values and system error numbers into text. ToText is the lenient form, which drops
 * whatever is not a scalar, while GoValueText writes nested values out in full and hands its plain
 * scalars to ToText. GoKindName likewise falls back on GoTypeName where kind and type share a
 * name.
 */
#include "platform/config/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvel::platform::config {

using yaml::Value;

std::string ToText(const Value* v) {
  if (v == nullptr) return "";
  switch (v->kind()) {
    case Value::Kind::String: return v->AsString();
    case Value::Kind::Bool: return v->AsBool() ? "true" : "false";
    case Value::Kind::Int: return std::to_string(v->AsInt());
    case Value::Kind::Uint: return std::to_string(v->AsUint());
    case Value::Kind::Float: return yaml::FormatFloatF(v->AsFloat());
    default: return "";
  }
}

// Recurses through lists and map entries, so a map holding b: [1, true] and a: null gives
// "map[a:<nil> b:[1 true]]". Texts are not quoted, even inside a list.
std::string GoValueText(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "<nil>";
    case Value::Kind::Float: return yaml::FormatFloatG(v.AsFloat());
    case Value::Kind::List: {
      std::string out = "[";
      bool first = true;
      for (const Value& e : v.AsList()) {
        out += (first ? "" : " ") + GoValueText(e);
        first = false;
      }
      return out + "]";
    }
    case Value::Kind::Map: {
      // fmt prints map entries sorted by key.
      std::vector<std::pair<std::string, std::string>> entries;
      for (const auto& [k, e] : v.AsMap().entries()) entries.emplace_back(GoValueText(k), GoValueText(e));
      // Keys are already rendered here, so the order is that of their texts, with the value's text
      // deciding between equal keys.
      std::sort(entries.begin(), entries.end());
      std::string out = "map[";
      for (size_t i = 0; i < entries.size(); ++i) out += (i ? " " : "") + entries[i].first + ":" + entries[i].second;
      return out + "]";
    }
    case Value::Kind::Marshaler: return "?";
    // Only texts, booleans and integers get here, so ToText's empty result for other kinds cannot
    // arise.
    default: return ToText(&v);
  }
}

std::string GoTypeName(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "<nil>";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Int: return "int";
    case Value::Kind::Uint: return "uint64";
    case Value::Kind::Float: return "float64";
    case Value::Kind::String: return "string";
    case Value::Kind::List: return "[]interface {}";
    case Value::Kind::Map: return "map[string]interface {}";
    case Value::Kind::Marshaler: return "interface {}";
  }
  return "";
}

std::string GoKindName(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::List: return "slice";
    case Value::Kind::Map: return "map";
    case Value::Kind::Null: return "invalid";
    default: return GoTypeName(v);
  }
}

std::string ErrnoText(int err) {
  switch (err) {
    case ENOENT: return "no such file or directory";
    case EACCES: return "permission denied";
    case ENOTDIR: return "not a directory";
    case EISDIR: return "is a directory";
    // The system's text with its first letter lowered: "Invalid argument" becomes "invalid
    // argument".
    default: {
      std::string s = std::strerror(err);
      if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
      return s;
    }
  }
}

}  // namespace quorvel::platform::config
