#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gopath/gopath.h"

namespace quorvel::platform::files {

namespace {

base::Error SysError(const char* op, const std::string& path, int err) {
  return base::Error{std::string(op) + " " + path + ": " + std::strerror(err)};
}

// A name no other writer picks: the process, a counter and a random part.
// The final name follows, shortened so the whole stays within one name's
// length limit, so a stray staging file shows what it was meant to become.
std::string StagingName(const std::string& finalName) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  char unique[64];
  std::snprintf(unique, sizeof unique, "%ld-%08x-", static_cast<long>(::getpid()),
                seed ^ (counter.fetch_add(1) * 2654435761u));
  std::string name = std::string(kStagingPrefix) + unique;
  constexpr size_t kMaxName = 255;
  name += finalName.substr(0, kMaxName - std::min(kMaxName, name.size()));
  return name;
}

}  // namespace

bool IsStagingName(std::string_view fileName) { return fileName.starts_with(kStagingPrefix); }

base::Status ReplaceFileAt(int dirFd, const std::string& name, std::string_view content, const std::string& shownPath) {
  struct stat old;
  const bool exists = ::fstatat(dirFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) return SysError("open", shownPath, EISDIR);
    if (!S_ISREG(old.st_mode)) return base::Error{"open " + shownPath + ": not a regular file"};
    // Renaming would get past a file that may not be written to; refuse it
    // as opening it for writing would.
    if (::faccessat(dirFd, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
      return SysError("open", shownPath, errno);
    }
  }

  std::string staging;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    staging = StagingName(name);
    fd = ::openat(dirFd, staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) return SysError("open", shownPath, errno);
  }
  // Whatever goes wrong from here, no staging file stays behind.
  auto fail = [&](const char* op, int err) {
    if (fd >= 0) ::close(fd);
    ::unlinkat(dirFd, staging.c_str(), 0);
    return SysError(op, shownPath, err);
  };

  if (exists) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) return fail("chmod", errno);
    // Only a privileged process can hand the file back to its owner; for
    // anyone else the file already belongs to them.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      int ignored = ::fchown(fd, old.st_uid, old.st_gid);
      (void)ignored;
    }
  }
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    done += static_cast<size_t>(n);
  }
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("close", errno);
  if (::renameat(dirFd, staging.c_str(), dirFd, name.c_str()) != 0) return fail("rename", errno);
  return {};
}

}  // namespace quorvel::platform::files
