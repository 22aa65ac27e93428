// Running the reference formatters on a text, for comparisons.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "support/process.h"

namespace quorvel::platform::gosrc::oracle {

// Output of `cmd file` where file holds src; empty when the tool fails.
inline std::string RunTool(const std::string& cmd, const std::string& src) {
  char name[] = "/tmp/goprintXXXXXX.go";
  int fd = mkstemps(name, 3);
  if (fd < 0) return "";
  (void)!write(fd, src.data(), src.size());
  close(fd);
  const ::quorvel::testing::ProcessResult r = ::quorvel::testing::RunShell(cmd + " " + name + " 2>/dev/null");
  unlink(name);
  return r.status == 0 ? r.out : std::string();
}

inline std::string Gofmt(const std::string& src) { return RunTool("gofmt", src); }
inline std::string Goimports(const std::string& src) { return RunTool("goimports -format-only", src); }

}  // namespace quorvel::platform::gosrc::oracle
