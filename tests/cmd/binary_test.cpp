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
    if (!c.inOut.empty()) EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
    if (!c.errPrefix.empty()) EXPECT_EQ(r.err.rfind(c.errPrefix, 0), 0u) << r.err;
  }
}

}  // namespace
