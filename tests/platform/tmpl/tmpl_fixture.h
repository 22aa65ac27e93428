// The C++ side of the oracle's fixed shapes: JSON data as template values
// (integral numbers as integers, {"$item": {...}} as an Item record) and the
// table's functions, each behaving as its Go twin in tests/oracle/tmpl.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl::testing {

// Turns JSON test data into template values and supplies the functions that templates call by
// name. FromJson walks the JSON recursively and passes an object whose sole key is "$item" to
// MakeItem, which calls FromJson again for the record's Extra. QuoteGo serves the record's Code
// method and escapes just double quotes and backslashes, so a newline passes through as it is.
// TableFunc works apart from these and builds a function afresh on each call.
inline std::string QuoteGo(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

inline Value FromJson(const nlohmann::json& j);

// Absent fields fall back to "", 0 and a null Value, while a present field of the wrong JSON type
// makes nlohmann's get throw.
inline Value MakeItem(const nlohmann::json& j) {
  std::string name = j.contains("Name") ? j["Name"].get<std::string>() : "";
  std::string path = j.contains("Path") ? j["Path"].get<std::string>() : "";
  int64_t n = j.contains("N") ? j["N"].get<int64_t>() : 0;
  Value extra;
  if (j.contains("Extra")) extra = FromJson(j["Extra"]);
  SimpleRecord r("main.Item");
  r.Set("Name", name).Set("Path", path).Set("N", n).Set("Extra", extra);
  // The lambdas copy name and path because the record outlives this call. Name a with path b gives
  // a "b"; an empty name leaves just "b".
  r.SetMethod("Code", FixedArity(0, [name, path](std::span<const Value>) -> base::Result<Value> {
                if (name.empty()) return Value(QuoteGo(path));
                return Value(name + " " + QuoteGo(path));
              }));
  r.SetMethod("Greet", FixedArity(1, [name](std::span<const Value> a) -> base::Result<Value> {
                if (a[0].kind() != Value::Kind::String) return base::Error{"want a string"};
                return Value(std::string(a[0].AsString()) + ", " + name);
              }));
  r.SetMethod("Check", FixedArity(0, [name](std::span<const Value>) -> base::Result<Value> {
                if (name.empty()) return base::Error{"no name"};
                return Value("ok " + name);
              }));
  return MakeRecord(std::move(r));
}

inline Value FromJson(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return Value();
    case nlohmann::json::value_t::boolean:
      return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return Value(j.get<int64_t>());
    case nlohmann::json::value_t::number_float:
      return Value(j.get<double>());
    case nlohmann::json::value_t::string:
      return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      List l;
      for (const auto& e : j) l.push_back(FromJson(e));
      return Value(std::move(l));
    }
    case nlohmann::json::value_t::object: {
      // The size test keeps an object that has other keys beside "$item" an ordinary map.
      if (j.size() == 1 && j.contains("$item")) return MakeItem(j["$item"]);
      Map m;
      for (auto it = j.begin(); it != j.end(); ++it) m[it.key()] = FromJson(it.value());
      return Value(std::move(m));
    }
    default:
      return Value();
  }
}

inline Func TableFunc(const std::string& name) {
  if (name == "upper") {
    return FixedArity(1, [](std::span<const Value> a) -> base::Result<Value> {
      if (a[0].kind() != Value::Kind::String) return base::Error{"want a string"};
      std::string s(a[0].AsString());
      for (char& c : s) {
        // Changes ASCII letters alone, so the bytes of multi-byte UTF-8 characters stay intact.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      return Value(std::move(s));
    });
  }
  if (name == "fail") {
    return FixedArity(0, [](std::span<const Value>) -> base::Result<Value> { return base::Error{"boom"}; });
  }
  if (name == "list") {
    // Without FixedArity this takes any number of arguments; none gives an empty list.
    return [](std::span<const Value> a) -> base::Result<Value> { return Value(List(a.begin(), a.end())); };
  }
  if (name == "nilf") return FixedArity(0, [](std::span<const Value>) -> base::Result<Value> { return Value(); });
  if (name == "join") {
    return FixedArity(2, [](std::span<const Value> a) -> base::Result<Value> {
      return Value(ToString(a[0]) + "-" + ToString(a[1]));
    });
  }
  // Throwing makes a misspelt name stop the test instead of yielding an empty function.
  throw base::InternalError("unknown table function " + name);
}

}  // namespace quorvel::platform::tmpl::testing
