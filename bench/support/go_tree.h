// Where the benchmarks find the Go tree they measure against: the one `go
// env GOROOT` names, as the corpus tests do, so that an installed Go of
// another path is still found.
#pragma once

#include <cstdio>
#include <string>

namespace quorvel::bench {

// The Go tree's root, or empty when go is not on PATH.
inline std::string GoRoot() {
  std::string root;
  if (FILE* p = popen("go env GOROOT 2>/dev/null", "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) root.append(buf, n);
    pclose(p);
  }
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  return root;
}

}  // namespace quorvel::bench
