// Readers of the configuration file formats other than YAML. Each gives the
// file's content as a generic value whose top is a map with text keys, keys
// as written (case folding happens afterwards, for every format alike).
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::platform::config {

// JSON: numbers read as 64-bit floats, as Go reads them into generic values.
base::Result<yaml::Value> ParseJson(std::string_view text);

// A parsed JSON value as a generic value, read the way ParseJson reads one:
// numbers are 64-bit floats, objects maps with text keys. Values nested
// deeper than yaml::kMaxDepth fail with "json: exceeded max depth of 1000",
// since everything that reads a value afterwards walks it recursively.
base::Result<yaml::Value> FromJson(const nlohmann::json& j);

// TOML: tables become maps, integers stay integers, dates become texts.
base::Result<yaml::Value> ParseToml(std::string_view text);

// Java properties: every value a text; a dotted key a path of nested maps.
base::Result<yaml::Value> ParseProperties(std::string_view text);

// HCL as far as key/value files need: key = value pairs with texts, numbers,
// booleans, lists and { } objects, nested blocks (with optional quoted
// labels: a "b" { } gives a.b), comments #, // and /* */. Blocks of the same
// name merge.
base::Result<yaml::Value> ParseHcl(std::string_view text);

}  // namespace quorvel::platform::config
