// The built program's `http` command serves the Go service endpoints.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "support.h"

namespace quorvel::sorvane::testing {
namespace {

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t len = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

TEST(SorvaneOverTheProgram, ProjectEndpointWritesTheSameFilesAsTheCommandLine) {
  const char* bin = std::getenv("QUORVEL_BIN");
  ASSERT_NE(bin, nullptr);
  int port = FreePort();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("QUORVEL_XSRF_KEY", "abcdefghijklmnopqrstuvwxyz01234", 1);
    FILE* o = freopen("/dev/null", "w", stdout);
    (void)o;
    std::string p = std::to_string(port);
    execl(bin, bin, "http", "-p", p.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(60);
  bool up = false;
  for (int i = 0; i < 500 && !up; ++i) {
    if (c.Options("/")) up = true;
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(up);
  TempDir web, cli;
  httplib::Headers h = {{"X-Zints-Path", ExamplesDir()}, {"X-Code-Path", web.path() + "/"}, {"X-Zint-Name", "shop"}};
  auto res = c.Post("/sorvane/project", h, R"({"webFramework":"beego","deployWay":"k8s"})", "application/json");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
  auto body = nlohmann::json::parse(res->body, nullptr, false);
  ASSERT_EQ(body["code"], 0) << res->body;
  std::vector<std::string> listed;
  for (const auto& p : body["data"]["filePaths"]) listed.push_back(p.get<std::string>().substr(web.path().size() + 6));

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
