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

// Splits an absolute or relative path into its parts, pushed so that the
// first part is popped first.
void PushParts(std::vector<std::string>& pending, std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending.push_back(std::move(*it));
}

}  // namespace

bool IsStagingName(std::string_view fileName) { return fileName.starts_with(kStagingPrefix); }

base::Result<std::string> ResolveLinks(const std::string& absPath) {
  // As many links as the kernel follows in one lookup.
  constexpr int kMaxLinks = 40;
  std::vector<std::string> pending;
  PushParts(pending, absPath);
  std::string at = "/";
  int links = 0;
  bool missing = false;  // below a missing part nothing can be a link
  while (!pending.empty()) {
    std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      at = gopath::Dir(at);
      continue;
    }
    std::string next = at == "/" ? "/" + part : at + "/" + part;
    if (!missing) {
      struct stat st;
      if (::lstat(next.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return SysError("lstat", next, errno);
        missing = true;
      } else if (S_ISLNK(st.st_mode)) {
        if (++links > kMaxLinks) return SysError("lstat", absPath, ELOOP);
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n;
        while ((n = ::readlink(next.c_str(), buf.data(), buf.size())) >= static_cast<ssize_t>(buf.size())) {
          buf.resize(buf.size() * 2);
        }
        if (n < 0) return SysError("readlink", next, errno);
        std::string target(buf.data(), static_cast<size_t>(n));
        if (!target.empty() && target[0] == '/') at.assign(1, '/');
        PushParts(pending, target);
        continue;
      }
    }
    at = std::move(next);
  }
  return at;
}

base::Status ReplaceFile(const std::string& path, std::string_view content, const std::string& shownPath) {
  const int dir = ::open(gopath::Dir(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return SysError("open", shownPath, errno);
  base::Status replaced = ReplaceFileAt(dir, gopath::Base(path), content, shownPath);
  ::close(dir);
  return replaced;
}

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
