// Reading YAML 1.1 text into generic values.
#pragma once

#include <string_view>

#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::platform::yaml {

// Reads the first document of text: mappings become natural-order maps with
// typed keys, sequences lists, plain scalars typed as YAML 1.1 types them.
// Anchors and aliases are expanded, within a bound on how much of a document
// may come from expansion. An empty text gives null. Error texts begin with
// "yaml: " ("yaml: line 3: mapping values are not allowed in this context").
base::Result<Value> Parse(std::string_view text);

// Reads a document whose top must be a mapping (a configuration file): keys
// become texts as written (a null key the empty text); an empty document
// gives an empty map. A top of another kind, or a key that is a list or a
// map, fails with "yaml: unmarshal errors:" and one line per fault.
base::Result<Value> ParseTextKeyedMap(std::string_view text);

// Nesting deeper than this is refused rather than risking the stack.
inline constexpr int kMaxDepth = 1000;

}  // namespace quorvel::platform::yaml
