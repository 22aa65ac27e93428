// The outside tools that tests compare against (gofmt, goimports, go, the Go
// source tree, scalac, chromium, and the Go programs built under
// build/oracle). A test names what it needs with QUORVEL_NEED_ORACLE; when
// it is missing, the test is skipped with the reason, or fails with it when
// QUORVEL_REQUIRE_ORACLES is set (scripts/test.sh sets it), so that a
// machine without a tool can never pass a comparison it did not make.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/process.h"

namespace quorvel::testing {

// The Go release the corpus figures (every file of its source tree) were
// taken on; another tree has other files and other reference outputs.
inline constexpr const char* kGoRelease = "go1.19";

inline bool OraclesRequired() {
  const char* v = std::getenv("QUORVEL_REQUIRE_ORACLES");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

struct Oracle {
  std::string path;     // the executable or folder, when found
  std::string problem;  // why it cannot be used, naming it; empty when found
  bool fatal = false;   // the problem fails the test whether required or not
  explicit operator bool() const { return problem.empty(); }
};

// The executable of that name in a folder of PATH.
inline Oracle ToolOnPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  const std::string path = env != nullptr ? env : "";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = end > start ? path.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) {
      return {candidate, "", false};
    }
    start = end + 1;
  }
  return {"", "outside tool not found on PATH: " + name, false};
}

// The tool, with the tools it runs itself: goimports asks go for the Go tree.
inline Oracle Tool(const std::string& name) {
  Oracle tool = ToolOnPath(name);
  if (tool && name == "goimports") {
    const Oracle go = ToolOnPath("go");
    if (!go) return {"", go.problem + " (goimports runs it)", false};
  }
  return tool;
}

// What `go env GOROOT` names: the Go tree the corpus tests read (its src
// folder). A tree of another release than the figures' fails loudly.
inline Oracle GoTree() {
  const Oracle go = ToolOnPath("go");
  if (!go) return {"", go.problem + " (needed to find the Go source tree with `go env GOROOT`)", false};
  std::string root = RunProcess(go.path, {"env", "GOROOT"}).out;
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  if (root.empty()) return {"", "Go source tree not found: `go env GOROOT` named no folder", false};
  const std::string src = root + "/src";
  std::error_code ec;
  if (!std::filesystem::is_directory(src, ec)) {
    return {"", "Go source tree not found: " + src + " (from `go env GOROOT`) is no folder", false};
  }
  std::ifstream in(root + "/VERSION");
  std::string version;
  std::getline(in, version);
  const std::string release = kGoRelease;
  if (version != release && version.rfind(release + ".", 0) != 0) {
    return {"",
            "Go source tree " + root + " is " + (version.empty() ? std::string("of an unknown release") : version) +
                ", but the corpus figures were taken on " + release,
            true};
  }
  return {src, "", false};
}

// A Go program of tests/oracle, built into the build tree when go was found.
inline Oracle BuiltOracle(const std::string& name) {
  const std::string path = std::string(QUORVEL_BINARY_DIR) + "/oracle/" + name;
  if (access(path.c_str(), X_OK) == 0) return {path, "", false};
  return {"", "oracle program not built: " + path + " (building it needs go when the build is configured)", false};
}

// For a comparison inside a longer test: reports a missing oracle as
// QUORVEL_NEED_ORACLE does (the test fails or is marked skipped), but
// returns false to the caller instead of ending the test, so that the test's
// own checks still run.
inline bool Usable(const Oracle& oracle) {
  if (oracle) return true;
  if (oracle.fatal) {
    ADD_FAILURE() << oracle.problem;
  } else if (OraclesRequired()) {
    ADD_FAILURE() << oracle.problem << " (QUORVEL_REQUIRE_ORACLES is set)";
  } else {
    [&] { GTEST_SKIP() << oracle.problem << " (with QUORVEL_REQUIRE_ORACLES=1 this fails)"; }();
  }
  return false;
}

}  // namespace quorvel::testing

// Looks the oracle up into a new variable; when it cannot be used, ends the
// current (void) function: a failure where oracles are required, else a skip.
#define QUORVEL_NEED_ORACLE(var, lookup)                                               \
  const ::quorvel::testing::Oracle var = (lookup);                                     \
  if (!var) {                                                                          \
    if (var.fatal) {                                                                   \
      FAIL() << var.problem;                                                           \
    } else if (::quorvel::testing::OraclesRequired()) {                                \
      FAIL() << var.problem << " (QUORVEL_REQUIRE_ORACLES is set)";                    \
    } else {                                                                           \
      GTEST_SKIP() << var.problem << " (with QUORVEL_REQUIRE_ORACLES=1 this fails)";   \
    }                                                                                  \
  }
