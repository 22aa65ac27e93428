// Reading folders of a design package for the help endpoints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace quorvel::web {

namespace base = ::quorvel::platform::base;

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a symbolic link is not a folder, whatever it points to
};

// The entries of a folder ("." and ".." left out) sorted by name, byte-wise;
// an error with the system's text ("open /x/schemas: no such file or
// directory") when the folder cannot be read.
base::Result<std::vector<FolderEntry>> ReadFolder(const std::string& path);

// A file name cut at its first ".": "user.old.yaml" gives "user", ".keep"
// gives "".
std::string CutName(std::string_view fileName);

// The cut names of the entries that are not folders, in entry order.
std::vector<std::string> CutFileNames(const std::vector<FolderEntry>& entries);

// True when name can only mean one entry of a folder: not empty, not "." or
// "..", and without "/", "\" or NUL.
bool IsSingleFolderName(std::string_view name);

}  // namespace quorvel::web
