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
#include "platform/gopath/gopath.h"

namespace quorvel::codegen {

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

base::Result<std::string> File::Render(const std::string& dir) const {
  auto absDir = gopath::Abs(dir);
  if (!absDir) return absDir.error();
  const std::string target = gopath::Join(*absDir, RelativePath);
  // Design names end up in relative paths; none may lead out of the folder.
  if (target == *absDir || !gopath::Within(*absDir, target)) {
    return base::Error{"refusing to write " + RelativePath + ": the path leaves the output folder " + *absDir};
  }
  struct stat st;
  if (SkipExist && stat(target.c_str(), &st) == 0) return std::string();
  if (SkipFunc && SkipFunc(target)) return std::string();

  if (auto s = MkdirAll(gopath::Dir(target), 0755); !s) return s.error();
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (IsTrunc ? O_TRUNC : O_APPEND);
  int fd = open(target.c_str(), flags, 0644);
  if (fd < 0) return SysError("open", target);

  auto writeAll = [&](const std::string& bytes) -> base::Status {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return SysError("write", target);
      }
      done += static_cast<size_t>(n);
    }
    return {};
  };

  std::string buf;
  for (const auto& section : SectionTemplates) {
    buf.clear();
    base::Status executed;
    try {
      executed = section.Write(buf);
    } catch (...) {
      close(fd);
      throw;
    }
    auto written = writeAll(buf);
    if (!executed) {
      close(fd);
      return executed.error();
    }
    if (!written) {
      close(fd);
      return written.error();
    }
  }
  if (close(fd) != 0) return SysError("close", target);

  if (gopath::Ext(target) == ".go") {
    if (auto s = format::FinalizeGolangSource(target); !s) return s.error();
  } else {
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
