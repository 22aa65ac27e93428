// Scratch design packages for the design-file tests: a fresh folder per
// test, read back as text, listed recursively.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace quorvel::maubrey::testing {

// The scratch folders of this test binary, removed when it ends.
struct ScratchDirs {
  std::vector<std::string> dirs;
  ~ScratchDirs() {
    std::error_code ec;
    for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
  }
};

// A new empty folder below the build tree.
inline std::string NewScratchDir() {
  static ScratchDirs scratch;
  std::string tmpl = std::string(QUORVEL_BINARY_DIR) + "/maubrey-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  scratch.dirs.emplace_back(buf.data());
  return std::string(buf.data());
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using ::quorvel::testing::ReadFile;

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Every entry below dir (files and folders), as paths relative to dir,
// sorted.
inline void ListInto(const std::string& dir, const std::string& prefix, std::vector<std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    out.push_back(prefix + name);
    if (IsDir(dir + "/" + name)) ListInto(dir + "/" + name, prefix + name + "/", out);
  }
  closedir(d);
}

inline std::vector<std::string> ListTree(const std::string& dir) {
  std::vector<std::string> out;
  ListInto(dir, "", out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace quorvel::maubrey::testing
