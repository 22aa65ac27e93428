// Reading YAML 1.1 text into generic values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/yaml/tree.h"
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

// ParseTextKeyedMap(*text) as a tree holding the text, for a document the
// line reader (below) reads alone and whose every key is a text, once in its
// map; nullopt, leaving the text where it was, for any other.
std::optional<Tree> ReadTextKeyedTree(std::unique_ptr<std::string>& text);

// The readers a text goes through, quickest first: each of the first two
// either reads a document exactly as the next would, or gives up and hands
// it on. Parse and ParseTextKeyedMap use them in turn; tests name one to
// hold it to the general reader.
enum class Reader {
  Lines,   // block mappings and sequences of one-line scalars, line by line
  Events,  // anything without anchors, aliases, tags or merge keys
  Tree,    // everything
};

// Reads text with one reader alone, as ParseTextKeyedMap (textKeyedTop) or
// Parse would; nullopt where that reader gives up.
std::optional<base::Result<Value>> ParseWith(Reader reader, std::string_view text, bool textKeyedTop);

// Nesting deeper than this is refused rather than risking the stack.
inline constexpr int kMaxDepth = 1000;

}  // namespace quorvel::platform::yaml
