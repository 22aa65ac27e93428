// Reading a text option of a generator's option map.
#pragma once

#include <string>
#include <variant>

#include "codegen/options.h"

namespace quorvel::sorvane::codegen::settings {

// The text under key; empty when absent or not a text.
inline std::string OptionText(const ::quorvel::codegen::Options& options, const std::string& key) {
  auto it = options.find(key);
  if (it == options.end()) return {};
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

}  // namespace quorvel::sorvane::codegen::settings
