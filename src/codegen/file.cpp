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

// Creates path and any missing parents, like Go's os.MkdirAll.
base::Status MkdirAll(const std::string& path, mode_t mode) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    errno = ENOTDIR;
    return SysError("mkdir", path);
  }
  std::string parent = gopath::Dir(path);
  if (parent != path && parent != "." && parent != "/") {
    if (auto s = MkdirAll(parent, mode); !s) return s;
  }
  if (mkdir(path.c_str(), mode) != 0) {
    int err = errno;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    errno = err;
    return SysError("mkdir", path);
  }
  return {};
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
base::Status ReadExisting(const std::string& path, const std::string& shownPath, std::string& out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
  const std::string target = gopath::Join(*absDir, RelativePath);
  // Design names end up in relative paths; none may lead out of the folder.
  if (target == *absDir || !gopath::Within(*absDir, target)) {
    return base::Error{"refusing to write " + RelativePath + ": the path leaves the output folder " + *absDir};
  }
  // Nor may a symbolic link inside the folder: one is followed only when it
  // stays within the folder.
  auto realDir = files::ResolveLinks(*absDir);
  if (!realDir) return realDir.error();
  auto real = files::ResolveLinks(target);
  if (!real) return real.error();
  if (*real == *realDir || !gopath::Within(*realDir, *real)) {
    return base::Error{"refusing to write " + target + ": a symbolic link leads it out of the output folder " +
                       *absDir};
  }
  struct stat st;
  if (SkipExist && stat(real->c_str(), &st) == 0) return std::string();
  // Only a regular file is read or replaced: a FIFO in its place would
  // block the reading.
  if (lstat(real->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return SysError("open", target);
    }
    return base::Error{"open " + target + ": not a regular file"};
  }
  if (SkipFunc && SkipFunc(target)) return std::string();

  if (auto s = MkdirAll(gopath::Dir(*real), 0755); !s) return s.error();
  // The file is built whole in memory (what it holds already when appended
  // to, then the sections) and finished before anything is written, so a
  // failure leaves the file as it was: a later run must not skip or append
  // to a broken file.
  std::string content;
  if (!IsTrunc && lstat(real->c_str(), &st) == 0) {
    if (auto s = ReadExisting(*real, target, content); !s) return s.error();
  }
  std::string buf;
  for (const auto& section : SectionTemplates) {
    buf.clear();
    if (auto executed = section.Write(buf); !executed) return executed.error();
    content += buf;
  }
  const bool isGo = gopath::Ext(target) == ".go";
  if (isGo) {
    auto finished = format::FinalizeGolangText(target, std::move(content));
    if (!finished) return finished.error();
    content = std::move(*finished);
  }
  if (auto s = files::ReplaceFile(*real, content, target); !s) return s.error();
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
