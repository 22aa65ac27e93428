#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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
    if (!c.inOut.empty()) {
      EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
    }
    if (!c.errPrefix.empty()) {
      EXPECT_EQ(r.err.rfind(c.errPrefix, 0), 0u) << r.err;
    }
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

// The README's main command must keep working on the bundled example: one
// folder per stack, and a second run into the same folder refuses instead of
// appending the factory functions again.
TEST(Binary, ExampleScriptGeneratesFromTheExamplePackage) {
  const std::string out = ::testing::TempDir() + "quorvel-example-" + std::to_string(::getpid()) + "/";
  auto r = RunProcess("/bin/bash", {QUORVEL_SOURCE_DIR "/scripts/example.sh", out});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const std::string file :
       {"openapi/shop/document/openapi/swagger.yaml", "go/shop/main.go", "go/shop/pkg/domain/order.go",
        "go/shop/pkg/application/domain/service/order.go", "go/shop/pkg/port/beego/controllers/order_controller.go",
        "scala/shop/src/main/scala/com/tessivar/shop/actor/behaviors/domain/order/OrderEntityBehavior.scala",
        "scala/shop/src/main/scala/com/tessivar/shop/actor/behaviors/application/order/OrderServiceBehavior.scala"}) {
    EXPECT_NE(r.out.find("\n" + out + file + "\n"), std::string::npos) << file << "\n" << r.out;
  }
  EXPECT_EQ(r.out.find(out + "shop/"), std::string::npos) << r.out;
  auto again = RunProcess("/bin/bash", {QUORVEL_SOURCE_DIR "/scripts/example.sh", out});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists from an earlier run"), std::string::npos) << again.err;
  EXPECT_EQ(again.out, "");
  RunProcess("/bin/rm", {"-rf", out});
}

}  // namespace

namespace {

// Every file below dir with its content, by path relative to dir.
std::map<std::string, std::string> FilesBelow(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files[std::filesystem::relative(e.path(), dir).string()] = text.str();
  }
  return files;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// Words that are neither flags nor flag values change nothing: each command
// line with extra words writes, prints and ends exactly as the same line
// without them. A list flag takes only the word right after it. {OUT} is
// the run's own output folder, {EX} the folder of the bundled example.
TEST(Binary, ExtraWordsAreIgnored) {
  struct Case {
    std::vector<std::string> plain;
    std::vector<std::string> withExtras;
  };
  const std::vector<std::string> code = {"gen", "-e", "{EX}", "-n", "shop", "-c", "{OUT}"};
  const std::vector<std::string> design = {"gen", "-e", "{OUT}", "-n", "shop"};
  auto line = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {line(code, {"openapi"}), line(code, {"openapi", "extra"})},
      {line(code, {"akka-read", "--mn", "order"}), line(code, {"akka-read", "--mn", "order", "extra"})},
      {line(code, {"akka-read", "--mn", "order"}), line(code, {"akka-read", "extra", "--mn", "order", "more"})},
      {line(code, {"domain", "--mn", "order"}), line(code, {"domain", "service", "--mn", "order", "http"})},
      {line(code, {"go-project", "--dw", "k8s"}), line(code, {"go-project", "a", "--dw", "k8s", "b", "c"})},
      {line(code, {"akka-actor", "--pn", "order", "--an", "order"}),
       line(code, {"akka-actor", "--pn", "order", "x", "--an", "order", "openapi"})},
      {line(design, {"zint-dsl-schema", "--sn", "s", "--ars", "a", "--ans", "c"}),
       line(design, {"zint-dsl-schema", "--sn", "s", "--ars", "a", "b", "--ans", "c", "d"})},
      {line(design, {"zint-dsl-service", "--sn", "user", "--mn", "CURD", "--pars", "p", "--rans", "r"}),
       line(design, {"zint-dsl-service", "--sn", "user", "--mn", "CURD", "--pars", "p", "q", "--rans", "r", "s"})},
      {line(design, {"zint-dsl-project", "--pn", "shop", "--cn", "me"}),
       line(design, {"zint-dsl-project", "shop", "--pn", "shop", "--cn", "me", "zint-dsl-api"})},
      {{"http", "-p", "99999999999"}, {"http", "extra", "-p", "99999999999", "more"}},
  };
  const std::string root = ::testing::TempDir() + "quorvel-extras-" + std::to_string(::getpid());
  int n = 0;
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.withExtras) joined += a + " ";
    SCOPED_TRACE(joined);
    const std::string plainOut = root + "/" + std::to_string(n) + "a/";
    const std::string extrasOut = root + "/" + std::to_string(n++) + "b/";
    auto fill = [](std::vector<std::string> args, const std::string& out) {
      for (auto& a : args) a = ReplaceAll(ReplaceAll(a, "{OUT}", out), "{EX}", QUORVEL_SOURCE_DIR "/examples/");
      return args;
    };
    auto plain = RunProcess(QuorvelBin(), fill(c.plain, plainOut));
    auto extras = RunProcess(QuorvelBin(), fill(c.withExtras, extrasOut));
    EXPECT_EQ(extras.status, plain.status) << extras.err;
    EXPECT_EQ(extras.err, ReplaceAll(plain.err, plainOut, extrasOut));
    EXPECT_EQ(extras.out, ReplaceAll(plain.out, plainOut, extrasOut));
    EXPECT_EQ(FilesBelow(extrasOut), FilesBelow(plainOut));
    if (c.plain[0] == "gen") {
      EXPECT_EQ(plain.status, 0) << plain.err;
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
