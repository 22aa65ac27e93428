// The built program's own web service: `quorvel http` answers
// POST /pellion/openapi with the document `gen openapi` writes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/files.h"
#include "support/net.h"
#include "support/process.h"

namespace quorvel::pellion {
namespace {

namespace fs = std::filesystem;

// Generates the shop example's document twice with the built program, first from the command line
// and then through its web service running as a child process, and compares the two files. The
// runs write to the separate directories cli and web, so the service has to produce its own file.
// The Server object ends the child when the test leaves its scope, also after a failed assertion.
const std::string kExamples = std::string(QUORVEL_SOURCE_DIR) + "/examples/";

using ::quorvel::testing::QuorvelBin;
using ::quorvel::testing::ReadFile;

using ::quorvel::testing::FreePort;

// `quorvel http -p port`, ended (by its own process id) at destruction.
class Server {
 public:
  explicit Server(int port) {
    pid_ = fork();
    if (pid_ == 0) {
      std::string p = std::to_string(port);
      std::string bin = QuorvelBin();
      execl(bin.c_str(), bin.c_str(), "http", "-p", p.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and stream buffers copied from
      // the test process, which exit would run and flush a second time.
      _exit(127);
    }
  }
  ~Server() {
    // A failed fork leaves -1 here, and kill with -1 would signal all processes this user may
    // signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

TEST(OpenApiBinaryHttp, SameFileAsTheCommandLine) {
  const ::quorvel::testing::TempDir tmp;
  const std::string& dir = tmp.path();

  auto cli = testing::RunProcess(QuorvelBin(), {"gen", "-e", kExamples, "-c", dir + "/cli/", "-n", "shop", "openapi"});
  ASSERT_EQ(cli.status, 0) << cli.err;

  const int port = FreePort();
  ASSERT_GT(port, 0);
  Server server(port);
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(60, 0);
  httplib::Headers h = {{"X-Code-Path", dir + "/web/"}, {"X-Zints-Path", kExamples}, {"X-Zint-Name", "shop"}};
  // Bounded wait for the service to listen.
  for (int i = 0; i < 200 && !client.Get("/help/deploy-ways"); ++i) {
    // At most 200 pauses of 25 ms, so 5 seconds of sleeping. A response of whatever status ends
    // the loop, because the result is false only when no response came.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  auto r = client.Post("/pellion/openapi", h, R"({"version":"v2"})", "application/json");
  ASSERT_TRUE(r) << "the service did not answer";
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
  const std::string webFile = dir + "/web/shop/document/openapi/swagger.yaml";
  EXPECT_EQ(nlohmann::json::parse(r->body),
            (nlohmann::json{{"code", 0}, {"msg", "ok"}, {"data", {{"filePaths", {webFile}}}}}));
  EXPECT_EQ(ReadFile(webFile), ReadFile(dir + "/cli/shop/document/openapi/swagger.yaml"));
  // GET is not a route of the endpoint.
  auto g = client.Get("/pellion/openapi");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->status, 404);
}

}  // namespace
}  // namespace quorvel::pellion
