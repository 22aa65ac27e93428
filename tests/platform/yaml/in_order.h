// A value as text with its map entries in stored order: Dump sorts them,
// and readers must agree on the order of keys too.
#pragma once

#include <string>

#include "platform/yaml/value.h"

namespace quorvel::platform::yaml {

inline std::string InOrder(const Value& v) {
  std::string out;
  if (v.IsList()) {
    for (const Value& e : v.AsList()) out += InOrder(e) + ",";
    return "[" + out + "]";
  }
  if (!v.IsMap()) return Dump(v);
  for (const auto& [k, e] : v.AsMap().entries()) out += Dump(k) + ":" + InOrder(e) + ",";
  return "{" + out + "}";
}

}  // namespace quorvel::platform::yaml
