// The built program: `quorvel http` serves the web service on the loopback
// addresses unless QUORVEL_HTTP_HOST names others, and fails with status 1
// when its port is taken.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "web/raw_http.h"
#include "web/service_process.h"
#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::QuorvelBin;
using testing::ListeningSocket;
using testing::ParseJson;
using testing::Program;
using testing::ReadFile;
using testing::ServiceProcess;
using testing::TempDir;

// Whether a connection to host:port is taken (not refused).
bool Accepts(const std::string& host, int port) {
  int fd = testing::Connect(host, port);
  // Whatever makes the connect fail counts as "no", so callers expecting false should also check
  // that the same port answers on another address.
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST(Program, HttpServesOnTheLoopbackAddresses) {
  // A missing or non-executable binary ends the test here with its path, rather than later as a
  // service that never came up.
  ASSERT_EQ(access(QuorvelBin().c_str(), X_OK), 0) << QuorvelBin();
  TempDir dir;
  // The content is just the default "x". The expected reply {"schemas":["user"]} therefore depends
  // on the file's name without .yaml, not on a valid schema inside it.
  dir.Write("shop/schemas/user.yaml");
  ServiceProcess service(dir.path() + "/stderr");
  ASSERT_TRUE(service.up()) << service.Stderr();
  const int port = service.port();
  auto v4 = service.Client();
  // Another address of this host: nothing listens there.
  EXPECT_FALSE(Accepts("127.0.0.2", port));

  struct Case {
    const char* host;
    const char* method;
    const char* path;
    int status;
    std::string body;
  };
  // An unknown path gets 200 for OPTIONS but 404 for GET. The body given for the 404 row is not
  // compared.
  const Case cases[] = {
      {"127.0.0.1", "GET", "/help/deploy-ways", 200, R"({"code":0,"data":{"deployWays":["k8s"]},"msg":"ok"})"},
      {"::1", "GET", "/help/deploy-ways", 200, R"({"code":0,"data":{"deployWays":["k8s"]},"msg":"ok"})"},
      {"::1", "OPTIONS", "/no/such/path", 200, "options support"},
      {"127.0.0.1", "GET", "/help/schemas", 200, R"({"code":0,"data":{"schemas":["user"]},"msg":"ok"})"},
      {"127.0.0.1", "GET", "/no/such/path", 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + c.method + " " + c.path);
    httplib::Client cli(c.host, port);
    // The two headers together lead to the package: the folder with its trailing slash, then
    // "shop", gives the shop/schemas folder written above.
    httplib::Headers h = {{"X-Zints-Path", dir.path() + "/"}, {"X-Zint-Name", "shop"}};
    // Any method other than "GET" is sent as OPTIONS, so a row with a third method needs a branch
    // here.
    auto r = std::string(c.method) == "GET" ? cli.Get(c.path, h) : cli.Options(c.path, h);
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, c.status);
    // Checked before the status is looked at, so the 404 reply must carry the header too.
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
    if (c.status == 200) {
      EXPECT_EQ(r->body, c.body);
    }
  }
  // The generator modules' routes sit behind the same filters: an empty
  // body fails validation.
  auto gen = v4.Post("/zint-dsl/project", "", "application/json");
  ASSERT_TRUE(gen);
  EXPECT_EQ(gen->status, 200);
  EXPECT_EQ(gen->get_header_value("Access-Control-Allow-Origin"), "*");
  // The failure is told in the JSON code, 501, while the HTTP status stays 200.
  EXPECT_EQ(ParseJson(gen->body)["code"], 501) << gen->body;
  EXPECT_TRUE(service.program().Running());
}

TEST(Program, HttpHostSettingNamesTheAddresses) {
  TempDir dir;
  struct Case {
    const char* host;
    std::vector<const char*> answered;
    std::vector<const char*> refused;
  };
  const Case cases[] = {
      {"0.0.0.0", {"127.0.0.1", "127.0.0.2"}, {}},
      {"::", {"127.0.0.1", "127.0.0.2", "::1"}, {}},
      {"127.0.0.1", {"127.0.0.1"}, {"127.0.0.2", "::1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    ServiceProcess service(dir.path() + "/stderr", {std::string("QUORVEL_HTTP_HOST=") + c.host});
    ASSERT_TRUE(service.up()) << service.Stderr();
    for (const char* host : c.answered) {
      SCOPED_TRACE(host);
      auto r = service.Client(host).Get("/help/deploy-ways");
      ASSERT_TRUE(r) << httplib::to_string(r.error());
      EXPECT_EQ(r->status, 200);
    }
    for (const char* host : c.refused) EXPECT_FALSE(Accepts(host, service.port())) << host;
  }
}

// A small limit on the size of files a process may write leaves the web
// service serving: starting it writes no file.
TEST(Program, HttpStartsUnderASmallFileSizeLimit) {
  TempDir dir;
  const int port = testing::FreePort();
  // The word after the script becomes $0, so the binary's path needs no quoting inside the script.
  // The exec puts the service in the shell's place, under the same process id and with the limit
  // still in force.
  Program program({"/bin/sh", "-c", "ulimit -f 4096 && exec \"$0\" http -p " + std::to_string(port), QuorvelBin()},
                  dir.path() + "/stderr");
  httplib::Client c("127.0.0.1", port);
  std::string body;
  // Polls until the first non-empty body, for at most 500 tries with 20 ms pauses, about 10
  // seconds of waiting. A program that exits early ends the loop at once, and the empty body then
  // fails the check below, which prints its stderr.
  for (int i = 0; i < 500 && program.Running() && body.empty(); ++i) {
    if (auto r = c.Get("/help/deploy-ways")) {
      body = r->body;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  EXPECT_EQ(body, R"({"code":0,"data":{"deployWays":["k8s"]},"msg":"ok"})") << ReadFile(dir.path() + "/stderr");
}

TEST(Program, HttpOnATakenPortExitsWithStatusOne) {
  ASSERT_EQ(access(QuorvelBin().c_str(), X_OK), 0) << QuorvelBin();
  TempDir dir;
  int port = 0;
  int fd = ListeningSocket(port);
  ASSERT_GE(fd, 0);
  Program program({QuorvelBin(), "http", "--port", std::to_string(port)}, dir.path() + "/stderr");
  EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 1);
  // The socket is held until the program has ended, so the port stays taken throughout its attempt
  // to listen.
  close(fd);
  const std::string err = ReadFile(dir.path() + "/stderr");
  // Two separate searches leave the address between them open: for port 8080 the second looks for
  // ":8080: address already in use".
  EXPECT_NE(err.find("ListenAndServe: listen tcp"), std::string::npos) << err;
  EXPECT_NE(err.find(":" + std::to_string(port) + ": address already in use"), std::string::npos) << err;
}

}  // namespace
}  // namespace quorvel::web
