// Paths walked by folder handles: every folder on the way is opened
// relative to the one before with O_NOFOLLOW, and a symbolic link met on the
// way is read and followed by the walk itself. Whatever a concurrent process
// swaps in behind a folder already opened (a link in place of a folder), the
// walk sees it and judges it like any other link: a walk bounded by a folder
// never ends outside it, and never creates a folder outside it.
//
// A read confinement gives the calling thread such a bound for the files and
// folders it opens for reading through OpenForReading.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace quorvel::platform::files {

// An open file descriptor, closed with its owner.
class Handle {
 public:
  Handle() = default;
  explicit Handle(int fd) : fd_(fd) {}
  ~Handle();
  Handle(Handle&& other) noexcept : fd_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  int fd() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// An open folder and the absolute path by which the walk reached it, with
// the links on the way resolved.
struct Place {
  Handle folder;
  std::string path;
};

struct WalkRules {
  // The walk must end within this absolute, resolved path (the folder
  // itself or below it); "" for no bound.
  std::string bound;
  // Missing folders are made, with mode, but only within the bound.
  bool create = false;
  mode_t mode = 0755;
};

// Why a walk failed: err is an errno value naming path, the folder or entry
// at fault; outside: the walk would have left the bound (err is 0).
struct WalkFailure {
  int err = 0;
  bool outside = false;
  std::string path;
};

// The root folder "/", opened.
bool OpenTop(Place& top, WalkFailure& failure);

// Walks from at along path (relative to at, or absolute: from "/") to the
// folder it names; at becomes that folder. On failure at is left somewhere
// on the way.
bool WalkFolders(Place& at, std::string_view path, const WalkRules& rules, WalkFailure& failure);

// For the entry name of the folder at: while it is a symbolic link, goes to
// the folder and name it points to. Afterwards name is no link (or does not
// exist) and at lies within the bound.
bool ResolveEntry(Place& at, std::string& name, const WalkRules& rules, WalkFailure& failure);

// The folder at an absolute path, walked from "/".
bool OpenFolder(const std::string& absPath, const WalkRules& rules, Place& at, WalkFailure& failure);

// Limits what the calling thread opens through OpenForReading to the
// folder root (absolute and resolved) for the scope's lifetime; label names
// the bound in refusals ("QUORVEL_HTTP_ROOT /srv/zints").
class ReadConfinement {
 public:
  ReadConfinement(std::string root, std::string label);
  ~ReadConfinement();
  ReadConfinement(const ReadConfinement&) = delete;
  ReadConfinement& operator=(const ReadConfinement&) = delete;

 private:
  std::string root_;
  std::string label_;
  const std::string* outerRoot_;
  const std::string* outerLabel_;
};

// A file or folder opened for reading, or why not.
struct Opened {
  Handle handle;
  int err = 0;          // an errno value, when not opened
  std::string refusal;  // the whole text, when a confinement refused it
  bool ok() const { return handle.ok(); }
};

// Opens path with flags (O_RDONLY, O_DIRECTORY, ...), as open(2) does; under
// a read confinement of this thread, by a walk bounded by its folder, so
// that neither the path nor a link on it leads out. The refusal then reads
// "open <path>: a symbolic link leads it outside <label>".
Opened OpenForReading(const std::string& path, int flags);

// The bound of this thread's read confinement, or "" when there is none.
const std::string& ReadBound();

}  // namespace quorvel::platform::files
