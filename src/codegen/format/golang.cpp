#include "codegen/format/golang.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"
#include "platform/gosrc/resolve.h"
#include "platform/gosrc/tidy.h"

namespace quorvel::codegen::format {
namespace {

namespace gosrc = platform::gosrc;
using platform::base::Error;
using platform::base::Result;
using platform::base::Status;

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

Status SysError(const std::string& op, const std::string& path, int err) {
  return Error{op + " " + path + ": " + std::strerror(err)};
}

// Writes content with truncation; a missing file is created with mode 0777.
Status WriteAll(const std::string& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0777);
  if (fd < 0) return SysError("open", path, errno);
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return SysError("write", path, err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return SysError("close", path, errno);
  return {};
}

}  // namespace

Result<std::string> FinalizeGolangText(const std::string& path, std::string src) {
  auto sf = gosrc::ParseFile(path, src);
  if (!sf->ok() || sf->file() == nullptr) {
    std::string msgs = sf->ErrorText();
    if (!msgs.empty() && msgs.back() == '\n') msgs.pop_back();
    return Error{msgs + "\n========\nContent:\n" + src};
  }
  gosrc::File& file = *sf->file();
  gosrc::Resolve(file);
  // The first import of a path decides whether the path is used.
  std::set<std::string> seen;
  struct Drop {
    std::string name, path;
  };
  std::vector<Drop> drops;
  for (auto& group : gosrc::ImportGroups(*sf)) {
    for (const gosrc::ImportSpec* spec : group) {
      std::string p = gosrc::ImportPath(spec);
      if (!seen.insert(p).second) continue;
      if (gosrc::ImportUsed(file, spec)) continue;
      drops.push_back(Drop{spec->name != nullptr ? std::string(spec->name->name) : "", p});
    }
  }
  for (auto& d : drops) (void)gosrc::DeleteImport(*sf, d.name, d.path);
  gosrc::SortImports(*sf);
  auto tidied = gosrc::TidyImports(path, gosrc::PrintFile(*sf));
  if (!tidied.ok()) return tidied.error();
  return std::move(*tidied);
}

Status FinalizeGolangSource(const std::string& path) {
  std::string src;
  if (!ReadAll(path, src)) {
    int err = errno;
    return Error{"open " + path + ": " + std::strerror(err) + "\n========\nContent:\n"};
  }
  auto finished = FinalizeGolangText(path, std::move(src));
  if (!finished.ok()) return finished.error();
  return WriteAll(path, *finished);
}

}  // namespace quorvel::codegen::format
