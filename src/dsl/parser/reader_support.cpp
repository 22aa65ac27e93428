#include "dsl/parser/reader_support.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/config/reader.h"
#include "platform/config/text.h"
#include "platform/files/files.h"
#include "platform/files/folder.h"
#include "platform/files/walk.h"
#include "platform/gopath/gopath.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;
namespace config = ::quorvel::platform::config;

namespace {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <typename V>
using ByName = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

// What the open reading has asked of one folder, keyed by exactly the
// folder text that was asked for: its listing, the folder made absolute,
// and its documents by the name asked for.
// The folder stays open while it is remembered: its files, and the folders
// in it, are opened relative to its handle.
struct FolderMemory {
  std::optional<base::Result<Listing>> listing;
  platform::files::Handle handle;
  std::optional<base::Result<std::string>> absolute;
  ByName<base::Result<Document>> documents;
};

// At most this many folders stay open at once; the folders listed beyond
// them (a package with hundreds of attribute groups) are read by path, so a
// reading never runs out of file descriptors.
constexpr size_t kMaxOpenFolders = 64;

struct ReadingMemory {
  int openScopes = 0;
  size_t openFolders = 0;
  ByName<FolderMemory> folders;
  std::optional<std::string> packageFolder;
  // The working folder, asked of the system once per reading (nothing
  // changes it in the middle of one).
  std::optional<base::Result<std::string>> workingFolder;
  ByName<std::shared_ptr<void>> slots;

  void Forget() {
    slots.clear();
    folders.clear();
    openFolders = 0;
    packageFolder.reset();
    workingFolder.reset();
  }
};

ReadingMemory& Memory() {
  static ReadingMemory memory;
  return memory;
}

Document Keep(yaml::Tree t) { return Document(std::make_shared<const yaml::Tree>(std::move(t))); }

base::Result<Document> ReadFromDisk(const std::string& folder, std::string_view name) {
  auto reader = ReadDesignFile(folder, name);
  if (!reader.ok()) return reader.error();
  return Keep(yaml::Tree::FromValue(reader->All()));
}

// gopath::Abs(folder) with the working folder of the reading: Abs joins a
// relative path to the working folder, which Abs(".") is.
base::Result<std::string> Absolute(ReadingMemory& m, const std::string& folder) {
  if (platform::gopath::IsAbs(folder)) return platform::gopath::Clean(folder);
  if (!m.workingFolder.has_value()) m.workingFolder = platform::gopath::Abs(".");
  if (!m.workingFolder->ok()) return m.workingFolder->error();
  return platform::gopath::Join(**m.workingFolder, folder);
}

const Entry* FindEntry(const std::vector<Entry>& entries, std::string_view name) {
  auto it = std::lower_bound(entries.begin(), entries.end(), name,
                             [](const Entry& e, std::string_view n) { return e.name < n; });
  return it != entries.end() && it->name == name ? &*it : nullptr;
}

// The folder opened for listing: relative to the handle of the folder it
// lies in when the reading has listed that one and found it a folder there,
// else by its path (through the read confinement of the web service).
platform::files::Opened OpenFolder(ReadingMemory& m, const std::string& folder) {
  const size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    auto parent = m.folders.find(std::string_view(folder).substr(0, slash));
    const std::string name = folder.substr(slash + 1);
    if (parent != m.folders.end() && parent->second.handle.ok() && parent->second.listing->ok()) {
      const Entry* entry = FindEntry(***parent->second.listing, name);
      if (entry != nullptr && entry->isFolder) {
        auto opened = platform::files::OpenEntryForReading(parent->second.handle.fd(), name, O_RDONLY | O_DIRECTORY);
        // A link by now: the path decides where it leads.
        if (opened.ok() || (opened.err != ELOOP && opened.err != ENOTDIR)) return opened;
      }
    }
  }
  return platform::files::OpenForReading(folder, O_RDONLY | O_DIRECTORY);
}

// ListEntries of the folder, which stays open in f while fewer than
// kMaxOpenFolders are.
base::Result<Listing> ListFromDisk(ReadingMemory& m, FolderMemory& f, const std::string& folder) {
  platform::files::Opened opened = OpenFolder(m, folder);
  if (!opened.refusal.empty()) return base::Error{opened.refusal};
  if (!opened.ok()) return base::Error{"open " + folder + ": " + config::ErrnoText(opened.err)};
  auto entries = ListOpenEntries(opened.handle.fd(), folder);
  if (!entries.ok()) return entries.error();
  if (m.openFolders < kMaxOpenFolders) {
    f.handle = std::move(opened.handle);
    ++m.openFolders;
  }
  return Listing(std::make_shared<const std::vector<Entry>>(std::move(*entries)));
}

// ReadDesignFile for a folder listed in this reading: the configuration
// reader tries one candidate file per extension, asking the disk of each;
// the listing already tells which candidates are there, and which of those
// are regular files. The others are asked as the reader asks them; a name
// the listing leaves out (a staging file) is asked of the disk too. What is
// read, and every failure, is the reader's.
base::Result<Document> ReadListed(ReadingMemory& m, FolderMemory& f, const std::string& folder,
                                  std::string_view name) {
  const std::string configName = ConfigName(name);
  if (LeavesFolder(configName) || !f.listing.has_value() || !f.listing->ok()) return ReadFromDisk(folder, name);
  if (!f.absolute.has_value()) f.absolute = Absolute(m, folder);
  if (!f.absolute->ok()) return f.absolute->error();
  const std::string& absolute = **f.absolute;
  const std::vector<Entry>& entries = ***f.listing;
  for (const std::string& extension : config::Extensions()) {
    const std::string file = configName + "." + extension;
    const Entry* entry = FindEntry(entries, file);
    if (entry == nullptr && !platform::files::IsStagingName(file)) continue;
    // Join(absolute, file): the absolute folder is clean, and file is one
    // plain element (no "/", not "." or ".."), so nothing is left to clean.
    const std::string candidate = absolute == "/" ? absolute + file : absolute + "/" + file;
    const bool regular = entry != nullptr && entry->isRegular;
    if (!regular && !config::IsCandidateFile(candidate)) continue;
    auto value = regular && f.handle.ok() ? config::ReadListedTree(f.handle.fd(), file, candidate, extension)
                                          : config::ReadFoundTree(candidate, extension);
    if (!value.ok()) return value.error();
    return Keep(std::move(*value));
  }
  return NotFound(configName, absolute);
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

const std::string& ReadingPackageFolder() {
  ReadingMemory& m = Memory();
  if (m.openScopes == 0 || !m.packageFolder.has_value()) m.packageFolder = PackageFolder();
  return *m.packageFolder;
}

base::Result<Document> ReadDocument(const std::string& folder, std::string_view name) {
  ReadingMemory& m = Memory();
  if (m.openScopes == 0) return ReadFromDisk(folder, name);
  FolderMemory& f = m.folders[folder];
  auto it = f.documents.find(name);
  if (it == f.documents.end()) {
    // Listed first: the listing says which candidate files are there, which
    // the configuration reader would otherwise ask the disk one by one.
    if (!f.listing.has_value()) f.listing = ListFromDisk(m, f, folder);
    it = f.documents.emplace(std::string(name), ReadListed(m, f, folder, name)).first;
  }
  return it->second;
}

base::Result<Listing> ListFolder(const std::string& folder) {
  ReadingMemory& m = Memory();
  if (m.openScopes == 0) {
    auto entries = ListEntries(folder);
    if (!entries.ok()) return entries.error();
    return Listing(std::make_shared<const std::vector<Entry>>(std::move(*entries)));
  }
  FolderMemory& f = m.folders[folder];
  if (!f.listing.has_value()) f.listing = ListFromDisk(m, f, folder);
  return *f.listing;
}

void LetGo(const std::string& folder) {
  ReadingMemory& m = Memory();
  if (m.openScopes == 0) return;
  auto it = m.folders.find(folder);
  if (it == m.folders.end()) return;
  if (it->second.handle.ok()) --m.openFolders;
  m.folders.erase(it);
}

std::shared_ptr<void>* ReadingSlot(std::string_view key) {
  ReadingMemory& m = Memory();
  if (m.openScopes == 0) return nullptr;
  auto it = m.slots.find(key);
  if (it == m.slots.end()) it = m.slots.emplace(std::string(key), nullptr).first;
  return &it->second;
}

const yaml::Node* Field(const yaml::Node& map, std::string_view key) {
  if (!map.IsMap()) return nullptr;
  return map.AsMap().Find(key);
}

const yaml::Node* Lookup(const yaml::Node& root, std::string_view path) {
  const yaml::Node* at = &root;
  while (true) {
    const size_t dot = path.find('.');
    at = Field(*at, path.substr(0, dot));
    if (at == nullptr || dot == std::string_view::npos) return at;
    path.remove_prefix(dot + 1);
  }
}

std::string LenientText(const yaml::Node* v) {
  if (v != nullptr && v->IsString()) return std::string(v->AsString());
  if (v == nullptr || v->IsList() || v->IsMap()) return "";
  const yaml::Value scalar = v->ToValue();
  return ::quorvel::platform::config::ToText(&scalar);
}

}  // namespace quorvel::dsl::parser
