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

Status FinalizeGolangSource(const std::string& path) {
  std::string src;
  bool readOk = ReadAll(path, src);
  if (!readOk) src.clear();
  auto sf = gosrc::ParseFile(path, src);
  if (!readOk || !sf->ok() || sf->file() == nullptr) {
    std::string msgs;
    if (!readOk) {
      msgs = "open " + path + ": " + std::strerror(errno);
    } else {
      msgs = sf->ErrorText();
      if (!msgs.empty() && msgs.back() == '\n') msgs.pop_back();
    }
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
  std::string printed = gosrc::PrintFile(*sf);
  if (Status st = WriteAll(path, printed); !st.ok()) return st;
  std::string again;
  if (!ReadAll(path, again)) return SysError("open", path, errno);
  auto tidied = gosrc::TidyImports(path, std::move(again));
  if (!tidied.ok()) return tidied.error();
  return WriteAll(path, *tidied);
}

}  // namespace quorvel::codegen::format
