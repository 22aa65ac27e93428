// What the four design-file readers share beyond the package layout
// (package_format.h): one design file read into its document tree, folder
// listings, both remembered for the length of one reading, and looking
// values up in a document.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dsl/engine/engine.h"
#include "dsl/parser/package_format.h"
#include "platform/base/result.h"
#include "platform/yaml/tree.h"

namespace quorvel::dsl::parser {

// Every reader offers this scope. While a reading is open (from the first
// BeginReading to the last EndReading, see engine.h) the readers share what
// they have read: each folder is listed once and each design file is looked
// up, read and parsed once, however many steps name it (a schema's two
// passes, the schemas that combine it, every ref of an attribute file),
// until the one reader that names a folder's files lets them go (LetGo).
// A file found in a folder listed in the reading is looked up through the
// listing, and the folder made absolute once; a folder asked for a file is
// listed first. A listed folder stays open for the reading, and its regular
// files, and the folders in it, are opened relative to its handle, once
// each (links by their paths, see platform/files/folder.h). Outside a reading every call
// goes to the file system afresh, and closing the reading forgets
// everything.
class SharedReading : public engine::ReadingScope {
 public:
  void BeginReading() override;
  void EndReading() override;
};

// A design file's document tree; shared, never changed once read.
using Document = std::shared_ptr<const platform::yaml::Tree>;
using Listing = std::shared_ptr<const std::vector<Entry>>;

// PackageFolder(): read from the settings at each call outside a reading,
// once per reading inside one (nothing changes them in the middle of one).
// The text stays valid until the next call.
const std::string& ReadingPackageFolder();

// The whole document of the design file looked up under name in folder,
// keys outside lists lower-cased. Failures carry the configuration reader's
// own texts (not found, parse errors); a failure is remembered like a
// document.
platform::base::Result<Document> ReadDocument(const std::string& folder, std::string_view name);

// ListEntries of the folder (sorted by name; failures as ListEntries gives
// them), remembered for the reading.
platform::base::Result<Listing> ListFolder(const std::string& folder);

// Forgets, inside a reading, the folder's listing and its documents. A
// reader that alone names the files of a folder (the schemas, a service's
// files, the HTTP API files) lets them go once it is done with them, so a
// reading holds no more documents than one reader needs; the documents
// already handed out stay as they are. Asked again, the folder is listed
// and its files read afresh.
void LetGo(const std::string& folder);

// A reader's own memory of the open reading (what it worked out from the
// documents), kept under the reader's key and forgotten with everything
// else when the reading closes; null outside a reading, where nothing is
// remembered.
std::shared_ptr<void>* ReadingSlot(std::string_view key);

// Walks a dotted key path through nested maps; null when a key is missing or
// a step is not a map. A present key whose value is null gives a null value.
const platform::yaml::Node* Lookup(const platform::yaml::Node& root, std::string_view path);
inline const platform::yaml::Node* Lookup(const platform::yaml::Tree& doc, std::string_view path) {
  return Lookup(doc.root(), path);
}
// The value of one text key of a map value, or null.
const platform::yaml::Node* Field(const platform::yaml::Node& map, std::string_view key);

// A value read leniently as text: numbers in their shortest decimal form,
// booleans as true or false, anything else (absent, null, list, map) "".
std::string LenientText(const platform::yaml::Node* v);

// Go type names that the readers' wrong-shape messages name.
inline constexpr std::string_view kGoList = "[]interface{}";
inline constexpr std::string_view kGoItemMap = "map[interface{}]interface{}";
inline constexpr std::string_view kGoMap = "map[string]interface{}";
inline constexpr std::string_view kGoString = "string";
inline constexpr std::string_view kGoBool = "bool";
inline constexpr std::string_view kGoInt = "int";

}  // namespace quorvel::dsl::parser
