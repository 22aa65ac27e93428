#include "dsl/parser/reader_support.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/config/reader.h"
#include "platform/config/settings.h"
#include "platform/config/text.h"

namespace quorvel::dsl::parser {

namespace fs = std::filesystem;

std::string PackageFolder() {
  auto& settings = ::quorvel::platform::config::Settings();
  return settings.GetString("zintsPath") + settings.GetString("zintName");
}

namespace {

// The file system's message in the lower-case form the readers show.
std::string SystemMessage(const std::error_code& ec) {
  std::string m = ec.message();
  if (!m.empty() && m[0] >= 'A' && m[0] <= 'Z') m[0] = static_cast<char>(m[0] - 'A' + 'a');
  return m;
}

}  // namespace

base::Result<std::vector<FolderEntry>> ListFolder(const std::string& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return base::Error{"open " + path + ": " + SystemMessage(ec)};
  std::vector<FolderEntry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    // A link is not followed: only real folders count as folders.
    const bool folder = it->symlink_status(sec).type() == fs::file_type::directory;
    entries.push_back({it->path().filename().string(), folder});
  }
  if (ec) return base::Error{"readdirent " + path + ": " + SystemMessage(ec)};
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

std::string EntryName(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.find('.')));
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

base::Result<yaml::Value> ReadDesignFile(const std::string& folder, const std::string& configName) {
  // A fresh reader per file: nothing is cached between readings.
  ::quorvel::platform::config::Reader reader(folder, configName);
  if (auto st = reader.Read(); !st.ok()) return st.error();
  return reader.All();
}


}  // namespace quorvel::dsl::parser
