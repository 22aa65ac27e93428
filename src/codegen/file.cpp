#include "codegen/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "codegen/format/golang.h"
#include "codegen/funcs.h"
#include "platform/files/files.h"
#include "platform/gopath/gopath.h"

namespace quorvel::codegen {

namespace base = ::quorvel::platform::base;
namespace tmpl = ::quorvel::platform::tmpl;

namespace files = platform::files;
namespace gopath = platform::gopath;

namespace {

base::Error SysError(const char* op, const std::string& path) {
  return base::Error{std::string(op) + " " + path + ": " + std::strerror(errno)};
}

}  // namespace

base::Error WalkError(const files::WalkFailure& failure, const std::string& shownPath) {
  if (failure.outside) {
    return base::Error{"refusing to write " + shownPath + ": a symbolic link leads it out of " + failure.path};
  }
  errno = failure.err;
  return SysError("mkdir", failure.path);
}

// Opens the folder path, making it and any missing parents with mode, like
// Go's os.MkdirAll; within the bound of this thread's read confinement,
// where there is one (the web service's folder root).
base::Result<files::Place> OpenOutputFolder(const std::string& path, mode_t mode) {
  files::Place out;
  files::WalkFailure failure;
  const std::string& bound = files::ReadBound();
  if (!files::OpenFolder(path, files::WalkRules{bound, true, mode}, out, failure)) {
    if (failure.outside) {
      return base::Error{"refusing to write into " + path + ": a symbolic link leads it out of " + bound};
    }
    return WalkError(failure, path);
  }
  return out;
}

base::Status SectionTemplate::Write(std::string& w) const {
  tmpl::FuncMap funcs = TemplateFuncs();
  if (FuncMap) {
    for (const auto& [name, fn] : *FuncMap) funcs[name] = fn;
  }
  auto parsed = tmpl::Template::Parse(Name, Source, std::move(funcs));
  if (!parsed) throw base::InternalError(parsed.error().message);
  return parsed->Execute(Data, w);
}

std::vector<const SectionTemplate*> File::Section(std::string_view name) const {
  std::vector<const SectionTemplate*> found;
  for (const auto& s : SectionTemplates) {
    if (s.Name == name) found.push_back(&s);
  }
  return found;
}

namespace {

// The whole content of an existing regular file.
base::Status ReadExisting(int dirFd, const std::string& name, const std::string& shownPath, std::string& out) {
  int fd = openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return SysError("open", shownPath);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      base::Error e = SysError("read", shownPath);
      close(fd);
      return e;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return {};
}

}  // namespace

base::Result<std::string> File::Render(const std::string& dir) const {
  auto absDir = gopath::Abs(dir);
  if (!absDir) return absDir.error();
  auto folder = OpenOutputFolder(*absDir, 0755);
  if (!folder) return folder.error();
  return Render(*folder, *absDir);
}

base::Result<std::string> File::Render(const files::Place& folder, const std::string& absDir) const {
  const std::string target = gopath::Join(absDir, RelativePath);
  // Design names end up in relative paths; none may lead out of the folder.
  if (target == absDir || !gopath::Within(absDir, target)) {
    return base::Error{"refusing to write " + RelativePath + ": the path leaves the output folder " + absDir};
  }
  // Nor may a symbolic link inside the folder: one is followed only when it
  // stays within the folder. The walk goes by folder handles, so a folder
  // swapped for a link while it runs is judged like any other link.
  const std::string relative = target.substr(absDir.size() + (absDir == "/" ? 0 : 1));
  auto leadsOut = [&] {
    return base::Error{"refusing to write " + target + ": a symbolic link leads it out of the output folder " +
                       absDir};
  };
  const files::WalkRules look{folder.path, false, 0755};
  files::Place at{files::Handle(::dup(folder.folder.fd())), folder.path};
  if (!at.folder.ok()) return SysError("open", target);
  files::WalkFailure failure;
  std::string name = gopath::Base(relative);
  const std::string parent = gopath::Dir(relative);
  bool missing = false;  // a folder on the way is still to be made
  if (!files::WalkFolders(at, parent == "." ? "" : parent, look, failure)) {
    if (failure.outside) return leadsOut();
    if (failure.err != ENOENT) return WalkError(failure, target);
    missing = true;
  } else if (!files::ResolveEntry(at, name, look, failure)) {
    if (failure.outside) return leadsOut();
    if (failure.err != ENOENT) return WalkError(failure, target);
    missing = true;
  }
  struct stat st;
  const bool exists = !missing && ::fstatat(at.folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (SkipExist && exists) return std::string();
  // Only a regular file is read or replaced: a FIFO in its place would
  // block the reading.
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return SysError("open", target);
    }
    return base::Error{"open " + target + ": not a regular file"};
  }
  if (SkipFunc && SkipFunc(target)) return std::string();

  if (missing) {
    // The same walk, making the folders that are missing.
    at = files::Place{files::Handle(::dup(folder.folder.fd())), folder.path};
    name = gopath::Base(relative);
    const files::WalkRules make{folder.path, true, 0755};
    if (!files::WalkFolders(at, parent == "." ? "" : parent, make, failure) ||
        !files::ResolveEntry(at, name, make, failure)) {
      if (failure.outside) return leadsOut();
      return WalkError(failure, target);
    }
  }
  // The file is built whole in memory (what it holds already when appended
  // to, then the sections) and finished before anything is written, so a
  // failure leaves the file as it was: a later run must not skip or append
  // to a broken file.
  std::string content;
  if (!IsTrunc && exists) {
    if (auto s = ReadExisting(at.folder.fd(), name, target, content); !s) return s.error();
  }
  // Sections write straight into the content: one that fails leaves the
  // file unwritten whatever it wrote.
  for (const auto& section : SectionTemplates) {
    if (auto executed = section.Write(content); !executed) return executed.error();
  }
  const bool isGo = gopath::Ext(target) == ".go";
  if (isGo) {
    auto finished = format::FinalizeGolangText(target, std::move(content));
    if (!finished) return finished.error();
    content = std::move(*finished);
  }
  if (auto s = files::ReplaceFileAt(at.folder.fd(), name, content, target); !s) return s.error();
  if (!isGo) {
    std::string notice = "没有可用于此文件:" + target + "的代码格式化工具\n";
    std::fwrite(notice.data(), 1, notice.size(), stdout);
    std::fflush(stdout);
  }
  if (FinalizeFunc) {
    if (auto s = FinalizeFunc(target); !s) return s.error();
  }
  return target;
}

}  // namespace quorvel::codegen
