// Running the reference formatters on a text, for comparisons.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace quorvel::platform::gosrc::oracle {

// Output of `cmd file` where file holds src; empty when the tool fails.
inline std::string RunTool(const std::string& cmd, const std::string& src) {
  char name[] = "/tmp/goprintXXXXXX.go";
  int fd = mkstemps(name, 3);
  if (fd < 0) return "";
  (void)!write(fd, src.data(), src.size());
  close(fd);
  std::string out;
  std::string line = cmd + " " + name + " 2>/dev/null";
  if (FILE* p = popen(line.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out.clear();
  }
  unlink(name);
  return out;
}

inline std::string Gofmt(const std::string& src) { return RunTool("gofmt", src); }
inline std::string Goimports(const std::string& src) { return RunTool("goimports -format-only", src); }

}  // namespace quorvel::platform::gosrc::oracle
