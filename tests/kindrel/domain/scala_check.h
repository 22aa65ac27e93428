// Shared by the Scala generator tests: runs the module's Generate over a
// fresh output folder and checks generated sources with the installed Scala
// parser. That parser predates trailing commas, so it reads copies in which
// a comma followed by white space, a line break and a closing bracket is
// dropped.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "kindrel/codegen/generate.h"
#include "kindrel/model_fixture.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::kindrel::testing {

// The paths relative to out, in the order given.
inline std::vector<std::string> Relative(const std::vector<std::string>& paths, const fs::path& out) {
  std::vector<std::string> rel;
  for (const auto& p : paths) rel.push_back(fs::path(p).lexically_relative(out).string());
  return rel;
}

// Empty when every file parses, else the parser's messages. The caller
// names scalac first with QUORVEL_NEED_ORACLE.
inline std::string ScalaParseErrors(const std::vector<std::string>& files, const fs::path& work) {
  const fs::path copies = work / "parse";
  fs::create_directories(copies / "out");
  const std::regex trailingComma(",([ \\t]*\\n\\s*[)\\]}])");
  std::vector<std::string> args = {"-Ystop-after:parser", "-d", (copies / "out").string()};
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path copy = copies / (std::to_string(i) + "_" + fs::path(files[i]).filename().string());
    std::ofstream(copy) << std::regex_replace(ReadFile(files[i]), trailingComma, "$1");
    args.push_back(copy.string());
  }
  auto r = quorvel::testing::RunProcess(quorvel::testing::Tool("scalac").path, args);
  return r.status == 0 ? "" : r.out + r.err;
}

}  // namespace quorvel::kindrel::testing
