// The design package on disk: where its files are, which entries of a
// folder are design files, what an entry is called, and how one design file
// is read. The four design-file readers build on these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/config/reader.h"

namespace quorvel::dsl::parser {

// Settings that locate the package, read from the settings store at each use.
inline constexpr std::string_view kZintsPathKey = "zintsPath";
inline constexpr std::string_view kZintNameKey = "zintName";

// Sub-paths appended directly to the package folder D.
inline constexpr std::string_view kAttributesDir = "/attributes";
inline constexpr std::string_view kSchemasDir = "/schemas";
inline constexpr std::string_view kServicesDir = "/services";
inline constexpr std::string_view kHttpApiDir = "/api/http";
// Inside a service folder.
inline constexpr std::string_view kMethodsDir = "methods";
inline constexpr std::string_view kServiceFile = "service.yaml";
// Configuration names of the fixed files.
inline constexpr std::string_view kProjectName = "project";
inline constexpr std::string_view kServiceName = "service";
// Every design file keeps its content under this top-level key.
inline constexpr std::string_view kMetadataKey = "metadata";

// D: the settings zintsPath and zintName concatenated, no separator added
// (/home/dev/zints + shop gives /home/dev/zintsshop).
std::string PackageFolder();

// The part of a file name before the first "." (user.v2.yaml gives user,
// .keep gives "").
std::string EntryName(std::string_view fileName);

// The configuration name a design file is looked up under: the entry name,
// or "config" when that is empty.
std::string ConfigName(std::string_view entryName);

struct Entry {
  std::string name;  // the file name in its folder
  bool isFolder = false;  // a symbolic link is not a folder
  bool isRegular = false;  // a regular file (a symbolic link is none)
};

// The entries of a folder sorted by name, byte-wise; hidden entries
// included, but not the staging files of interrupted writes (see
// platform/files). Fails with "open <folder>: <reason>" when the folder cannot be
// listed.
platform::base::Result<std::vector<Entry>> ListEntries(const std::string& folder);

// ListEntries of the folder open for reading as fd, folder its path; fails
// with "readdirent <folder>: <reason>" when the listing breaks off.
platform::base::Result<std::vector<Entry>> ListOpenEntries(int fd, const std::string& folder);

// Only the entries that are not folders, or only those that are.
platform::base::Result<std::vector<Entry>> ListFiles(const std::string& folder);
platform::base::Result<std::vector<Entry>> ListFolders(const std::string& folder);

// Reads one design file: a fresh configuration reader for the folder and
// the configuration name (ConfigName of it), read. Failures are the
// reader's texts ("Config File %q Not Found in %q", "While parsing config:
// %s"). A name holding a "/" or that is ".." names no entry of the folder
// and is not looked up outside it: it fails as not found.
platform::base::Result<platform::config::Reader> ReadDesignFile(const std::string& folder, std::string_view name);

// Whether a configuration name names no entry of its folder (it holds a "/"
// or is ".."), which ReadDesignFile refuses as not found.
bool LeavesFolder(std::string_view configName);

// The configuration reader's failure for a name found in none of the
// candidates, absFolder the folder made absolute.
platform::base::Error NotFound(std::string_view configName, const std::string& absFolder);

}  // namespace quorvel::dsl::parser
