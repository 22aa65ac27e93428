#include "dsl/parser/package_format.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/config/settings.h"
#include "platform/config/text.h"
#include "platform/files/files.h"
#include "platform/files/walk.h"
#include "platform/gopath/gopath.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;

namespace config = platform::config;

std::string PackageFolder() {
  const auto& s = config::Settings();
  return s.GetString(kZintsPathKey) + s.GetString(kZintNameKey);
}

std::string EntryName(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.find('.')));
}

std::string ConfigName(std::string_view entryName) {
  return entryName.empty() ? "config" : std::string(entryName);
}

base::Result<std::vector<Entry>> ListEntries(const std::string& folder) {
  // Opened through the read confinement of the web service's folder root.
  platform::files::Opened opened = platform::files::OpenForReading(folder, O_RDONLY | O_DIRECTORY);
  if (!opened.refusal.empty()) return base::Error{opened.refusal};
  if (!opened.ok()) return base::Error{"open " + folder + ": " + config::ErrnoText(opened.err)};
  DIR* d = ::fdopendir(opened.handle.fd());
  if (d == nullptr) return base::Error{"open " + folder + ": " + config::ErrnoText(errno)};
  opened.handle.Release();
  std::vector<Entry> out;
  int err = 0;
  while (true) {
    // Only readdir's own failure counts: the work between two calls may
    // leave errno set (a failed lstat, an allocator that set it).
    errno = 0;
    dirent* e = ::readdir(d);
    if (e == nullptr) {
      err = errno;
      break;
    }
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // A staging file left by a generation that was killed is no design file.
    if (platform::files::IsStagingName(name)) continue;
    // The listing itself says what most entries are; only where the file
    // system leaves it open is the entry asked (links are not folders).
    bool isFolder = e->d_type == DT_DIR;
    bool isRegular = e->d_type == DT_REG;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      const bool known = ::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      isFolder = known && S_ISDIR(st.st_mode);
      isRegular = known && S_ISREG(st.st_mode);
    }
    out.push_back(Entry{std::move(name), isFolder, isRegular});
  }
  ::closedir(d);
  if (err != 0) return base::Error{"readdirent " + folder + ": " + config::ErrnoText(err)};
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

namespace {

base::Result<std::vector<Entry>> Filtered(const std::string& folder, bool folders) {
  auto all = ListEntries(folder);
  if (!all.ok()) return all;
  std::vector<Entry> out;
  for (auto& e : *all)
    if (e.isFolder == folders) out.push_back(std::move(e));
  return out;
}

}  // namespace

base::Result<std::vector<Entry>> ListFiles(const std::string& folder) { return Filtered(folder, false); }
base::Result<std::vector<Entry>> ListFolders(const std::string& folder) { return Filtered(folder, true); }

bool LeavesFolder(std::string_view configName) {
  return configName.find('/') != std::string_view::npos || configName == "..";
}

base::Error NotFound(std::string_view configName, const std::string& absFolder) {
  // The folder list prints as Go prints a []string with %s, then quoted.
  return base::Error{platform::gostr::Format("Config File %q Not Found in %q", std::string(configName),
                                             "[" + absFolder + "]")};
}

base::Result<config::Reader> ReadDesignFile(const std::string& folder, std::string_view name) {
  std::string configName = ConfigName(name);
  if (LeavesFolder(configName)) {
    // Names come from design files; they may not lead out of the folder.
    auto abs = platform::gopath::Abs(folder);
    if (!abs.ok()) return abs.error();
    return NotFound(configName, *abs);
  }
  config::Reader r(folder, configName);
  if (auto s = r.Read(); !s.ok()) return s.error();
  return r;
}

}  // namespace quorvel::dsl::parser
