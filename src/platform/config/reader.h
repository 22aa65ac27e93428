// The configuration reader: one named file in one folder, its format taken
// from the extension found, its keys case-insensitive outside lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/config/decode.h"
#include "platform/yaml/tree.h"
#include "platform/yaml/value.h"

namespace quorvel::platform::config {

// The extensions tried, in this order; the first existing file is read.
const std::vector<std::string>& Extensions();

class Reader {
 public:
  // name: the file name without extension ("config" when empty).
  Reader(std::string folder, std::string name);

  // Finds and reads the file. Not found: "Config File %q Not Found in %q"
  // with the name and the folder list ("[/abs/folder]"); a file that does
  // not parse: "While parsing config: %s" with the format reader's text.
  base::Status Read();

  // The file read ("" before a successful Read).
  const std::string& path() const { return path_; }

  // The value at a dotted key path (case-insensitive), or nullptr. Path
  // segments may themselves be keys with dots in them.
  const yaml::Value* Get(std::string_view keyPath) const;
  bool IsSet(std::string_view keyPath) const { return Get(keyPath) != nullptr; }

  // The value as lenient text (see ToText).
  std::string GetString(std::string_view keyPath) const;

  // Decodes the subtree at keyPath into a record.
  base::Status UnmarshalKey(std::string_view keyPath, const std::vector<Field>& fields) const;

  // Everything read: a map with lower-cased text keys outside lists.
  const yaml::Value& All() const { return all_; }
  // The same, moved out of a reader that is done with.
  yaml::Value TakeAll() && { return std::move(all_); }

 private:
  std::string folder_;
  std::string name_;
  std::string path_;
  yaml::Value all_;
};

// The largest design or configuration file read. Real ones are a few KiB;
// the cap keeps a mistaken path from filling memory.
inline constexpr uint64_t kMaxFileSize = uint64_t{64} << 20;

// Reads a whole regular file, following symbolic links. Anything else (a
// folder, a FIFO, a device, a socket) fails with "open <path>: not a
// regular file" without being read from, so a FIFO cannot block the read
// and a device cannot feed it for ever; a file above kMaxFileSize fails
// with "read <path>: file too large (more than 64 MiB)".
base::Result<std::string> ReadRegularFile(const std::string& path);

// Whether path names an entry that exists and is not a folder (links
// followed): the test by which Read takes a candidate as the file to read.
bool IsCandidateFile(const std::string& path);

// Reads and parses the file at path, a candidate found by the caller, in
// the format named by extension, as Read reads the file it has found:
// failures are ReadRegularFile's texts, or "While parsing config: %s".
base::Result<yaml::Value> ReadFoundFile(const std::string& path, std::string_view extension);

// ReadFoundFile for the entry name of the open folder folderFd, which a
// listing of the folder found to be a regular file; path is the entry's
// path, which the texts name. The entry is opened relative to the handle,
// once, and read to its end without asking its size; an entry that is a
// link by now is read by its path as ReadFoundFile reads it, and an entry
// that gives nothing is asked whether it is still a regular file.
base::Result<yaml::Value> ReadListedFile(int folderFd, const std::string& name, const std::string& path,
                                         std::string_view extension);

// ReadFoundFile and ReadListedFile, giving the document as a tree.
base::Result<yaml::Tree> ReadFoundTree(const std::string& path, std::string_view extension);
base::Result<yaml::Tree> ReadListedTree(int folderFd, const std::string& name, const std::string& path,
                                        std::string_view extension);

// Parses a file's text in a format named by its extension (json, toml,
// yaml, yml, properties, props, prop, hcl) and folds key case: keys of maps
// outside lists become lower-cased texts; maps inside lists stay as written.
// Errors are the format reader's own texts.
base::Result<yaml::Value> ParseConfig(std::string_view extension, std::string_view text);

// ParseConfig as a tree: the values ParseConfig gives, held by a tree that
// keeps text (where a document read line by line keeps its texts).
base::Result<yaml::Tree> ParseConfigTree(std::string_view extension, std::unique_ptr<std::string> text);

}  // namespace quorvel::platform::config
