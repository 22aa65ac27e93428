// What the four design-file readers share beyond the package layout
// (package_format.h): one design file read into its document tree, and
// looking values up in it.
#pragma once

#include <string>
#include <string_view>

#include "dsl/parser/package_format.h"
#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::dsl::parser {

namespace yaml = ::quorvel::platform::yaml;

// The whole document of the design file looked up under name in folder,
// keys outside lists lower-cased. Failures carry the configuration reader's
// own texts (not found, parse errors).
base::Result<yaml::Value> ReadDocument(const std::string& folder, std::string_view name);

// Walks a dotted key path through nested maps; null when a key is missing or
// a step is not a map. A present key whose value is null gives a null value.
const yaml::Value* Lookup(const yaml::Value& root, std::string_view path);
// The value of one text key of a map value, or null.
const yaml::Value* Field(const yaml::Value& map, std::string_view key);

// A value read leniently as text: numbers in their shortest decimal form,
// booleans as true or false, anything else (absent, null, list, map) "".
std::string LenientText(const yaml::Value* v);

// Go type names that the readers' wrong-shape messages name.
inline constexpr std::string_view kGoList = "[]interface{}";
inline constexpr std::string_view kGoItemMap = "map[interface{}]interface{}";
inline constexpr std::string_view kGoMap = "map[string]interface{}";
inline constexpr std::string_view kGoString = "string";
inline constexpr std::string_view kGoBool = "bool";
inline constexpr std::string_view kGoInt = "int";

}  // namespace quorvel::dsl::parser
