#include "dsl/parser/package_format.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/config/settings.h"
#include "platform/config/text.h"
#include "platform/files/files.h"
#include "platform/files/folder.h"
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
  return ListOpenEntries(opened.handle.fd(), folder);
}

base::Result<std::vector<Entry>> ListOpenEntries(int fd, const std::string& folder) {
  std::vector<platform::files::ListedEntry> listed;
  if (const int err = platform::files::ListOpenFolder(fd, listed); err != 0) {
    return base::Error{"readdirent " + folder + ": " + config::ErrnoText(err)};
  }
  std::vector<Entry> out;
  out.reserve(listed.size());
  for (auto& e : listed) {
    // A staging file left by a generation that was killed is no design file.
    if (platform::files::IsStagingName(e.name)) continue;
    // Links are not folders; a type the system could not tell is neither.
    out.push_back(Entry{std::move(e.name), e.type == DT_DIR, e.type == DT_REG});
  }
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
