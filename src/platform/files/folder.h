// Folders read through their handles: listed once, with each entry's type
// taken from the listing, and their entries opened relative to the handle,
// so reading a package costs one open per file and per folder.
#pragma once

#include <string>
#include <vector>

#include "platform/files/walk.h"

namespace quorvel::platform::files {

// One entry of a listing: its name and its type as the listing gives it
// (DT_REG, DT_DIR, DT_LNK, ...); where the file system leaves the type open
// (DT_UNKNOWN), as the entry itself says, links not followed (DT_UNKNOWN
// still when it cannot be asked).
struct ListedEntry {
  std::string name;
  unsigned char type;
};

// Lists the folder open for reading as fd: every entry but "." and "..", in
// the order the system gives them. Returns 0, or the errno value of the
// failed read (out then holds what was read before it).
int ListOpenFolder(int fd, std::vector<ListedEntry>& out);

// Opens the entry name of the open folder folderFd for reading with flags
// (O_RDONLY, O_DIRECTORY, ... as OpenForReading takes them), relative to the
// handle and without following a symbolic link: a link there fails with
// ELOOP, or ENOTDIR when a folder is asked for, and the caller opens it by
// its path through OpenForReading, which follows it or, under a read
// confinement, judges it by the walk. So a folder handle that a confined
// walk opened never leads out of the confinement. name is one plain name:
// no "/", not "." or "..".
Opened OpenEntryForReading(int folderFd, const std::string& name, int flags);

}  // namespace quorvel::platform::files
