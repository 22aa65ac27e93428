#include "dsl/parser/reader_support.h"

#include <map>
#include <utility>

#include "platform/config/text.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

namespace {

// What the open reading has asked of the file system, keyed by exactly the
// folder text (and configuration name) that was asked for.
struct ReadingMemory {
  int openScopes = 0;
  std::map<std::string, base::Result<Listing>> listings;
  std::map<std::pair<std::string, std::string>, base::Result<Document>> documents;

  void Forget() {
    listings.clear();
    documents.clear();
  }
};

ReadingMemory& Memory() {
  static ReadingMemory memory;
  return memory;
}

base::Result<Document> ReadFromDisk(const std::string& folder, std::string_view name) {
  auto reader = ReadDesignFile(folder, name);
  if (!reader.ok()) return reader.error();
  // The reader is dropped; only its tree is kept, moved rather than copied.
  return Document(std::make_shared<const yaml::Value>(std::move(*reader).TakeAll()));
}

base::Result<Listing> ListFromDisk(const std::string& folder) {
  auto entries = ListEntries(folder);
  if (!entries.ok()) return entries.error();
  return Listing(std::make_shared<const std::vector<Entry>>(std::move(*entries)));
}

}  // namespace

void SharedReading::BeginReading() {
  ReadingMemory& m = Memory();
  if (m.openScopes++ == 0) m.Forget();
}

void SharedReading::EndReading() {
  ReadingMemory& m = Memory();
  if (m.openScopes > 0 && --m.openScopes == 0) m.Forget();
}

base::Result<Document> ReadDocument(const std::string& folder, std::string_view name) {
  ReadingMemory& m = Memory();
  if (m.openScopes == 0) return ReadFromDisk(folder, name);
  auto key = std::make_pair(folder, std::string(name));
  auto it = m.documents.find(key);
  if (it == m.documents.end()) it = m.documents.emplace(std::move(key), ReadFromDisk(folder, name)).first;
  return it->second;
}

base::Result<Listing> ListFolder(const std::string& folder) {
  ReadingMemory& m = Memory();
  if (m.openScopes == 0) return ListFromDisk(folder);
  auto it = m.listings.find(folder);
  if (it == m.listings.end()) it = m.listings.emplace(folder, ListFromDisk(folder)).first;
  return it->second;
}

const yaml::Value* Field(const yaml::Value& map, std::string_view key) {
  if (!map.IsMap()) return nullptr;
  return map.AsMap().Find(key);
}

const yaml::Value* Lookup(const yaml::Value& root, std::string_view path) {
  const yaml::Value* at = &root;
  while (true) {
    const size_t dot = path.find('.');
    at = Field(*at, path.substr(0, dot));
    if (at == nullptr || dot == std::string_view::npos) return at;
    path.remove_prefix(dot + 1);
  }
}

std::string LenientText(const yaml::Value* v) { return ::quorvel::platform::config::ToText(v); }

}  // namespace quorvel::dsl::parser
