// What the four design-file readers share: where the design package is, how
// its folders are listed, how one design file is read into a tree of values,
// and how values are looked up and read as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

// The design package's folder: the settings zintsPath and zintName joined by
// plain concatenation (no separator added), read afresh at every call.
std::string PackageFolder();

struct FolderEntry {
  std::string name;  // file name as listed
  bool isFolder = false;
};

// The entries of a folder sorted by name, byte-wise. A failure carries the
// file system's message.
base::Result<std::vector<FolderEntry>> ListFolder(const std::string& path);

// The part of a file name before the first "." (user.v2.yaml gives user).
std::string EntryName(std::string_view fileName);

// Reads the design file named configName (plus a supported extension) in the
// folder into its document tree, keys outside lists lower-cased. An empty
// name is looked up as "config". Failures carry the configuration reader's
// own texts (not found, parse errors).
base::Result<yaml::Value> ReadDesignFile(const std::string& folder, const std::string& configName);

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
