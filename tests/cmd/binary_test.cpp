#include <gtest/gtest.h>

#include "support/process.h"

using quorvel::testing::QuorvelBin;
using quorvel::testing::RunProcess;

namespace {

TEST(Binary, HelpAndParseErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string inOut;
    std::string errPrefix;
  };
  const Case cases[] = {
      {{}, 0, "Quorvel是一个项目辅助开发工具", ""},
      {{"gen"}, 0, "gen GEN_SUB_CMD", ""},
      {{"gen", "--help"}, 0, "代码生成路径", ""},
      {{"http", "--help"}, 0, "启动端口", ""},
      {{"--nope"}, 1, "", "Error: "},
      {{"gen", "nosuch", "-n", "x"}, 1, "", "Error: "},
      {{"http", "--port", "eighty"}, 1, "", "Error: "},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    auto r = RunProcess(QuorvelBin(), c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.inOut.empty()) { EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out; }
    if (!c.errPrefix.empty()) { EXPECT_EQ(r.err.rfind(c.errPrefix, 0), 0u) << r.err; }
  }
}

}  // namespace

namespace {

TEST(Binary, GenerationRoadOnTheBuiltBinary) {
  // The package name is required for generator sub-commands only.
  auto missing = RunProcess(QuorvelBin(), {"gen", "zint-dsl-api", "--an", "user", "--sn", "user"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.rfind("Error: ", 0), 0u) << missing.err;
  EXPECT_NE(missing.err.find("zintName"), std::string::npos) << missing.err;
  EXPECT_TRUE(missing.out.empty()) << missing.out;

  // A failure text with a percent sign reaches standard error unchanged and
  // without an added line end.
  auto failed = RunProcess(QuorvelBin(), {"gen", "-e", "/tmp/", "-n", "quorvel-never", "zint-dsl-project", "--pn",
                                          "50%/s", "--cn", "x"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("50%/s"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.back(), '\n') << failed.err;
  EXPECT_TRUE(failed.out.empty()) << failed.out;
}

}  // namespace

namespace {

// The README's main command must keep working on the bundled example.
TEST(Binary, ExampleScriptGeneratesFromTheExamplePackage) {
  const std::string out = ::testing::TempDir() + "quorvel-example-" + std::to_string(::getpid()) + "/";
  auto r = RunProcess("/bin/bash", {QUORVEL_SOURCE_DIR "/scripts/example.sh", out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(out + "shop/document/openapi/swagger.yaml"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(out + "shop/main.go"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("OrderEntityBehavior.scala"), std::string::npos) << r.out;
  RunProcess("/bin/rm", {"-rf", out});
}

}  // namespace
