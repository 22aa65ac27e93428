// A value as text for the YAML fuzz targets: like Dump, but keeping map
// entries as stored and telling records from maps, since the readers must
// agree on order too.
#pragma once

#include <string>

#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::fuzz {

inline void Strict(const platform::yaml::Value& v, std::string& out) {
  namespace yaml = platform::yaml;
  switch (v.kind()) {
    case yaml::Value::Kind::List:
      out += '[';
      for (const yaml::Value& e : v.AsList()) {
        Strict(e, out);
        out += ',';
      }
      out += ']';
      return;
    case yaml::Value::Kind::Map:
      out += v.AsMap().order() == yaml::Map::Order::Natural ? "{" : "{record ";
      for (const auto& [k, e] : v.AsMap().entries()) {
        Strict(k, out);
        out += ':';
        Strict(e, out);
        out += ',';
      }
      out += '}';
      return;
    default:
      out += yaml::Dump(v);
  }
}

// What a reading gave: its value, or its error.
inline std::string Show(const platform::base::Result<platform::yaml::Value>& r) {
  if (!r.ok()) return "error: " + r.error().message;
  std::string out;
  Strict(*r, out);
  return out;
}

}  // namespace quorvel::fuzz
