// The built program: `quorvel http` serves the web service on all
// interfaces, and fails with status 1 when its port is taken.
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

#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::ParseJson;
using testing::TempDir;

std::string Binary() {
  // Set by CTest; a run by hand uses the build tree's program.
  const char* bin = std::getenv("QUORVEL_BIN");
  return bin && *bin ? bin : QUORVEL_BINARY_DIR "/quorvel";
}

// A listening IPv4 socket on a free port of all interfaces.
int ListeningSocket(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, 1) != 0) return -1;
  socklen_t len = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// The program run with arguments, its standard error kept in a file.
class Program {
 public:
  Program(const std::vector<std::string>& args, const std::string& errFile) {
    pid_ = fork();
    if (pid_ == 0) {
      int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  // The exit status, or -1 when the program is still running after the
  // given time (it is then ended).
  int Wait(std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  bool Running() {
    int status;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

std::string ReadFile(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}

TEST(Program, HttpServesOnAllInterfaces) {
  ASSERT_EQ(access(Binary().c_str(), X_OK), 0) << Binary();
  TempDir dir;
  dir.Write("shop/schemas/user.yaml");
  int port = 0;
  int fd = ListeningSocket(port);
  ASSERT_GE(fd, 0);
  close(fd);  // free again, for the program
  Program program({Binary(), "http", "-p", std::to_string(port)}, dir.path() + "/stderr");

  httplib::Client v4("127.0.0.1", port);
  bool up = false;
  for (int i = 0; i < 3000 && !up && program.Running(); ++i) {
    up = static_cast<bool>(v4.Get("/help/deploy-ways"));
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(up) << ReadFile(dir.path() + "/stderr");

  struct Case {
    const char* host;
    const char* method;
    const char* path;
    int status;
    std::string body;
  };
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
    httplib::Headers h = {{"X-Zints-Path", dir.path() + "/"}, {"X-Zint-Name", "shop"}};
    auto r = std::string(c.method) == "GET" ? cli.Get(c.path, h) : cli.Options(c.path, h);
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
    if (c.status == 200) { EXPECT_EQ(r->body, c.body); }
  }
  // The generator modules' routes sit behind the same filters: an empty
  // body fails validation.
  auto gen = v4.Post("/zint-dsl/project", "", "application/json");
  ASSERT_TRUE(gen);
  EXPECT_EQ(gen->status, 200);
  EXPECT_EQ(gen->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(ParseJson(gen->body)["code"], 501) << gen->body;
  EXPECT_TRUE(program.Running());
}

TEST(Program, HttpOnATakenPortExitsWithStatusOne) {
  ASSERT_EQ(access(Binary().c_str(), X_OK), 0) << Binary();
  TempDir dir;
  int port = 0;
  int fd = ListeningSocket(port);
  ASSERT_GE(fd, 0);
  Program program({Binary(), "http", "--port", std::to_string(port)}, dir.path() + "/stderr");
  EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 1);
  close(fd);
  const std::string err = ReadFile(dir.path() + "/stderr");
  EXPECT_NE(err.find("ListenAndServe: listen tcp"), std::string::npos) << err;
  EXPECT_NE(err.find(":" + std::to_string(port) + ": address already in use"), std::string::npos) << err;
}

}  // namespace
}  // namespace quorvel::web
