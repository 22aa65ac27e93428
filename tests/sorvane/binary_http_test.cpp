// The built program's `http` command serves the Go service endpoints.
#include <gtest/gtest.h>

#include <httplib.h>

#include <map>
#include <nlohmann/json.hpp>

#include "support.h"

namespace quorvel::sorvane::testing {
namespace {

// Starts the built program as a server, posts a request for a beego project, runs the command line
// with matching settings, and expects the same paths in the same order and the same bytes.
TEST(SorvaneOverTheProgram, ProjectEndpointWritesTheSameFilesAsTheCommandLine) {
  TempDir web, cli;
  httplib::Headers h = {{"X-Zints-Path", ExamplesDir()}, {"X-Code-Path", web.path() + "/"}, {"X-Zint-Name", "shop"}};
  // Both runs get this key, because a key made per project would leave conf/app.conf different in
  // the two trees.
  HttpProgram program(std::map<std::string, std::string>{{"QUORVEL_XSRF_KEY", "abcdefghijklmnopqrstuvwxyz01234"}});
  ASSERT_NE(program.port(), 0);
  httplib::Client c("127.0.0.1", program.port());
  c.set_read_timeout(60);
  auto res = c.Post("/sorvane/project", h, R"({"webFramework":"beego","deployWay":"k8s"})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
  auto body = nlohmann::json::parse(res->body, nullptr, false);
  ASSERT_EQ(body["code"], 0) << res->body;
  std::vector<std::string> listed;
  // "/shop/" is 6 characters, so cutting the folder's length plus 6 leaves a name such as main.go.
  for (const auto& p : body["data"]["filePaths"]) listed.push_back(p.get<std::string>().substr(web.path().size() + 6));

  // No --dw is given here: the default already writes the k8s files that the request asks for.
  RunResult r = RunQuorvel({"gen", "go-project", "-e", ExamplesDir(), "-c", cli.path() + "/", "-n", "shop", "--wf", "beego"},
                           {{"QUORVEL_XSRF_KEY", "abcdefghijklmnopqrstuvwxyz01234"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(listed, ListedPaths(r.out, cli.path() + "/shop/"));
  for (const auto& f : ListFiles(cli.path() + "/shop")) {
    SCOPED_TRACE(f);
    EXPECT_EQ(ReadFile(web.path() + "/shop/" + f), ReadFile(cli.path() + "/shop/" + f));
  }
}

}  // namespace
}  // namespace quorvel::sorvane::testing
