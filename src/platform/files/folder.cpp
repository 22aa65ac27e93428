/*
 * Lists an open folder and opens its entries through the folder's handle, so renaming the folder
 * meanwhile does not redirect either step.
 */
#include "platform/files/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace quorvel::platform::files {

int ListOpenFolder(int fd, std::vector<ListedEntry>& out) {
  // Read straight from the handle: a directory stream would ask the
  // system about the handle again (fstat, fcntl) before the first entry.
  alignas(dirent64) char buf[32768];
  for (;;) {
    const ssize_t n = ::getdents64(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buf + at);
      // Advances before the dot entries are skipped; otherwise their continue would loop on the
      // same record for ever.
      at += e->d_reclen;
      const char* name = e->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      unsigned char type = e->d_type;
      // Some file systems give no type. Links are not followed, so a link is listed as one; if the
      // lookup fails, the type stays DT_UNKNOWN.
      if (type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) type = IFTODT(st.st_mode);
      }
      out.push_back(ListedEntry{name, type});
    }
  }
}

Opened OpenEntryForReading(int folderFd, const std::string& name, int flags) {
  Opened out;
  // With O_NOFOLLOW, a name that is a link fails with ELOOP, which callers can tell apart in err.
  const int fd = ::openat(folderFd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) out.err = errno;
  out.handle = Handle(fd);
  return out;
}

}  // namespace quorvel::platform::files
