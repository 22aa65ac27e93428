/*
 * Lists a folder's entries and cuts or checks names for the callers. ReadFolder returns either the
 * complete sorted list or an error; CutFileNames then works on such a list without touching the
 * disk.
 */
#include "web/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvel::web {
namespace {

std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  // Turns "No such file" into "no such file", but leaves a word alone whose second letter is a
  // capital too.
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

}  // namespace

base::Result<std::vector<FolderEntry>> ReadFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    int err = errno;
    // A file opens but cannot be read as a folder.
    const char* op = err == ENOTDIR ? "readdirent " : "open ";
    return base::Error{op + path + ": " + ErrnoText(err)};
  }
  std::vector<FolderEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    struct dirent* e = ::readdir(dir);
    if (e == nullptr) {
      // Saved first, since closedir may overwrite errno.
      int err = errno;
      ::closedir(dir);
      if (err != 0) return base::Error{"readdirent " + path + ": " + ErrnoText(err)};
      break;
    }
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder;
    // Some file systems do not report the type, so lstat decides there; it does not follow links,
    // and an entry it fails on counts as no folder.
    if (e->d_type != DT_UNKNOWN) {
      isFolder = e->d_type == DT_DIR;
    } else {
      struct stat st;
      std::string full = path + "/" + name;
      isFolder = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back(FolderEntry{std::move(name), isFolder});
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

std::string CutName(std::string_view fileName) {
  // Without a dot, find gives npos and the whole name is kept.
  return std::string(fileName.substr(0, fileName.find('.')));
}

std::vector<std::string> CutFileNames(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) {
    if (!e.isFolder) names.push_back(CutName(e.name));
  }
  return names;
}

bool IsSingleFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 is explicit because the NUL would otherwise end the text and drop out of the set.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace quorvel::web
