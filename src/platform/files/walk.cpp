#include "platform/files/walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "platform/gopath/gopath.h"

namespace quorvel::platform::files {

namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

void Parts(std::string_view path, std::deque<std::string>& out, bool front) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (front) {
    out.insert(out.begin(), parts.begin(), parts.end());
  } else {
    out.insert(out.end(), parts.begin(), parts.end());
  }
}

std::string Child(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool Within(const std::string& bound, const std::string& path) {
  return bound.empty() || path == bound || gopath::Within(bound, path);
}

bool Fail(WalkFailure& failure, int err, std::string path) {
  failure.err = err;
  failure.outside = false;
  failure.path = std::move(path);
  return false;
}

bool Outside(WalkFailure& failure, std::string path) {
  failure.err = 0;
  failure.outside = true;
  failure.path = std::move(path);
  return false;
}

// The target of the link name in folder fd; false when name is no link.
bool ReadLink(int fd, const std::string& name, std::string& target, int& err) {
  std::vector<char> buf(256);
  for (;;) {
    const ssize_t n = ::readlinkat(fd, name.c_str(), buf.data(), buf.size());
    if (n < 0) {
      err = errno;
      return false;
    }
    if (static_cast<size_t>(n) < buf.size()) {
      target.assign(buf.data(), static_cast<size_t>(n));
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

// Follows a link's target: an absolute one starts again from "/", and the
// folders walked before it are no longer on the way back.
bool Restart(Place& at, std::vector<Place>& trail, const std::string& target, std::deque<std::string>& pending,
             WalkFailure& failure) {
  if (!target.empty() && target[0] == '/') {
    if (!OpenTop(at, failure)) return false;
    trail.clear();
  }
  Parts(target, pending, true);
  return true;
}

// trail holds the folders the walk went down through, each handle as it
// was opened: ".." goes back to the one before rather than asking the
// system for the parent of where the handle is now. A folder on the way
// that a concurrent process exchanges with one outside (a rename) then
// cannot take the walk outside with it.
bool Walk(Place& at, std::deque<std::string> pending, const WalkRules& rules, WalkFailure& failure) {
  int links = 0;
  std::vector<Place> trail;
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      if (!trail.empty()) {
        at = std::move(trail.back());
        trail.pop_back();
      } else if (at.path != "/") {
        // Above where the walk began: the parent is walked to from "/" by
        // its resolved path, so that it too is known by handles.
        const std::string parent = gopath::Dir(at.path);
        if (!OpenTop(at, failure)) return false;
        Parts(parent, pending, true);
      }
      continue;
    }
    const std::string next = Child(at.path, part);
    int fd = ::openat(at.folder.fd(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && rules.create) {
      // Made only where it is allowed to be.
      if (!Within(rules.bound, at.path)) return Outside(failure, next);
      if (::mkdirat(at.folder.fd(), part.c_str(), rules.mode) != 0 && errno != EEXIST) {
        return Fail(failure, errno, next);
      }
      fd = ::openat(at.folder.fd(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd >= 0) {
      trail.push_back(std::move(at));
      at = Place{Handle(fd), next};
      continue;
    }
    const int openErr = errno;
    if (openErr != ENOTDIR && openErr != ELOOP) return Fail(failure, openErr, next);
    // Not a folder: a link to follow, or something else in the way.
    std::string target;
    int linkErr = 0;
    if (!ReadLink(at.folder.fd(), part, target, linkErr)) return Fail(failure, ENOTDIR, next);
    if (++links > kMaxLinks) return Fail(failure, ELOOP, next);
    if (!Restart(at, trail, target, pending, failure)) return false;
  }
  if (!Within(rules.bound, at.path)) return Outside(failure, at.path);
  return true;
}

struct Confinement {
  const std::string* root = nullptr;
  const std::string* label = nullptr;
};

thread_local Confinement current;

}  // namespace

Handle::~Handle() {
  if (fd_ >= 0) ::close(fd_);
}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

bool OpenTop(Place& top, WalkFailure& failure) {
  const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(failure, errno, "/");
  top.folder = Handle(fd);
  top.path = "/";
  return true;
}

bool WalkFolders(Place& at, std::string_view path, const WalkRules& rules, WalkFailure& failure) {
  std::deque<std::string> pending;
  if (!path.empty() && path[0] == '/' && !OpenTop(at, failure)) return false;
  Parts(path, pending, false);
  return Walk(at, std::move(pending), rules, failure);
}

bool ResolveEntry(Place& at, std::string& name, const WalkRules& rules, WalkFailure& failure) {
  for (int links = 0;; ++links) {
    if (!Within(rules.bound, at.path)) return Outside(failure, Child(at.path, name));
    std::string target;
    int err = 0;
    if (!ReadLink(at.folder.fd(), name, target, err)) {
      // EINVAL: no link; ENOENT: nothing there yet.
      if (err == EINVAL || err == ENOENT) return true;
      return Fail(failure, err, Child(at.path, name));
    }
    if (links >= kMaxLinks) return Fail(failure, ELOOP, Child(at.path, name));
    // The target is split as it is, not cleaned: "d/link/../x" means what
    // the link inside d leads to, and the walk goes that way.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : target.substr(0, slash);
    name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
      // The link names a folder, not an entry in one.
      if (!WalkFolders(at, target, rules, failure)) return false;
      return Fail(failure, EISDIR, at.path);
    }
    if (!folder.empty() && !WalkFolders(at, folder, WalkRules{rules.bound, false, rules.mode}, failure)) return false;
  }
}

bool OpenFolder(const std::string& absPath, const WalkRules& rules, Place& at, WalkFailure& failure) {
  if (!OpenTop(at, failure)) return false;
  return WalkFolders(at, absPath, rules, failure);
}

ReadConfinement::ReadConfinement(std::string root, std::string label)
    : root_(std::move(root)), label_(std::move(label)), outerRoot_(current.root), outerLabel_(current.label) {
  current.root = &root_;
  current.label = &label_;
}

ReadConfinement::~ReadConfinement() {
  current.root = outerRoot_;
  current.label = outerLabel_;
}

const std::string& ReadBound() {
  static const std::string* none = new std::string();
  return current.root == nullptr ? *none : *current.root;
}

Opened OpenForReading(const std::string& path, int flags) {
  Opened out;
  if (current.root == nullptr) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) out.err = errno;
    out.handle = Handle(fd);
    return out;
  }
  auto absolute = gopath::Abs(path);
  if (!absolute) {
    out.err = ENOENT;
    return out;
  }
  const WalkRules rules{*current.root, false, 0};
  Place at;
  WalkFailure failure;
  bool walked = false;
  std::string name;
  if (flags & O_DIRECTORY) {
    walked = OpenFolder(*absolute, rules, at, failure);
    name = ".";
  } else {
    name = gopath::Base(*absolute);
    walked = OpenFolder(gopath::Dir(*absolute), WalkRules{}, at, failure) && ResolveEntry(at, name, rules, failure);
  }
  if (!walked) {
    if (failure.outside) {
      out.refusal = "open " + path + ": a symbolic link leads it outside " + *current.label;
    } else {
      out.err = failure.err;
    }
    return out;
  }
  const int fd = ::openat(at.folder.fd(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) out.err = errno;
  out.handle = Handle(fd);
  return out;
}

}  // namespace quorvel::platform::files
