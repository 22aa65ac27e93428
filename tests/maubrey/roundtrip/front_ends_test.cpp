// A new user's first package, written only by the design-file sub-commands
// of the real binary, or only through the /zint-dsl/ endpoints of the real
// web service, in the order a user calls them; every generator of the other
// modules then runs on it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "maubrey/support/package_dir.h"
#include "support/net.h"
#include "support/process.h"

namespace quorvel::maubrey {
namespace {

using namespace quorvel::maubrey::testing;
using nlohmann::json;
using quorvel::testing::ProcessResult;
using quorvel::testing::QuorvelBin;
using quorvel::testing::RunProcess;
using Strings = std::vector<std::string>;

using ::quorvel::testing::FreePort;

// `quorvel http -p port`, ended by its own process id at destruction.
class Service {
 public:
  Service() : port_(FreePort()) {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string bin = QuorvelBin();
      const std::string p = std::to_string(port_);
      execl(bin.c_str(), bin.c_str(), "http", "-p", p.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    httplib::Client c("127.0.0.1", port_);
    for (int i = 0; i < 400 && !c.Get("/help/deploy-ways"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~Service() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }

  json Post(const std::string& path, const httplib::Headers& headers, const std::string& body) const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    auto r = c.Post(path.c_str(), headers, body, "application/json");
    if (!r) return json{{"error", "no answer"}};
    return json::parse(r->body, nullptr, false);
  }

 private:
  int port_;
  pid_t pid_ = -1;
};

class FrontEndRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = NewScratchDir();
    zints_ = dir + "/zints/";
    code_ = dir + "/code/";
  }

  ProcessResult Gen(const Strings& args) const {
    Strings all = {"gen", "-e", zints_, "-c", code_, "-n", "shop"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(QuorvelBin(), all);
  }

  // Every Go, Scala and OpenAPI sub-command, each of them once, on the
  // package; each must write files.
  void GenerateEverything() const {
    const char* const lines[] = {
        "openapi",
        "go-project --wf beego --pf pg --mf sarama",
        "domain --mn user --pf pg",
        "domain --mn user --mt valueObject --pp value",
        "service --sn user --pn user",
        "http --sn user --sfn user --rn user",
        "akka-actor --pn user --an user",
        "akka-actor --pn user --an user --at serviceBehavior",
        "akka-actor --pn user --an user --at shardRepositoryBehavior",
        "akka-domain --mn user",
        "akka-http --sfn user --rn user --mn user",
        "akka-read --mn user --pf slick",
    };
    for (const auto& line : lines) {
      SCOPED_TRACE(line);
      Strings args;
      std::istringstream words(line);
      for (std::string w; words >> w;) args.push_back(w);
      ProcessResult r = Gen(args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find(code_ + "shop/"), std::string::npos) << r.out;
    }
  }

  // The package of the service user with its base methods, a method
  // without payload or description and an HTTP API without endpoints, on
  // the command line. The repository is given: the Go generators refuse the
  // default placeholder, which is no Go module path.
  void WriteUserPackage() const {
    const Strings steps[] = {
        {"zint-dsl-project", "--pn", "shop", "--cn", "张三", "--rp", "example.com/shop"},
        {"zint-dsl-attribute", "--an", "userId"},
        // The Go entity is identified by its field id.
        {"zint-dsl-schema", "--sn", "user", "--ars", "userId", "--ans", "id", "--ans", "nick"},
        {"zint-dsl-service", "--sn", "user", "--mn", "CURD", "--md", "用户", "--pans", "nick"},
        {"zint-dsl-service", "--sn", "user", "--mn", "ping", "--md", ""},
        {"zint-dsl-api", "--an", "user", "--sn", "user", "--curd"},
        {"zint-dsl-api", "--an", "bare", "--sn", "user"},
    };
    for (const auto& s : steps) {
      ProcessResult r = Gen(s);
      ASSERT_EQ(r.status, 0) << s[0] << ": " << r.err;
    }
  }

  std::string zints_;
  std::string code_;
};

TEST_F(FrontEndRoundTripTest, CommandLine) {
  ASSERT_NO_FATAL_FAILURE(WriteUserPackage());
  GenerateEverything();
}


TEST_F(FrontEndRoundTripTest, WebService) {
  Service service;
  const httplib::Headers headers = {{"X-Zints-Path", zints_}, {"X-Zint-Name", "shop"}};
  const std::pair<const char*, const char*> steps[] = {
      {"/zint-dsl/project", R"({"projectName":"shop","repositoryPath":"github.com/acme/shop",)"
                            R"("isLoadDefaultAttributes":true})"},
      {"/zint-dsl/attribute", R"({"attributeName":"userId","attributeTypeKey":"primitive",)"
                              R"("attributeTypeValue":"string"})"},
      {"/zint-dsl/schema", R"({"schemaName":"user","attributeRefs":["userId"],"attributeNames":["id","nick"]})"},
      {"/zint-dsl/service", R"({"serviceName":"user","methodName":"CURD","payloadAttributeNames":["nick"]})"},
      {"/zint-dsl/service", R"({"serviceName":"user","methodName":"ping"})"},
      {"/zint-dsl/api", R"({"apiType":"http","apiName":"user","serviceName":"user","isBaseCurd":true})"},
      {"/zint-dsl/api", R"({"apiType":"http","apiName":"bare","serviceName":"user"})"},
  };
  for (const auto& [path, body] : steps) {
    json reply = service.Post(path, headers, body);
    ASSERT_EQ(reply.value("code", -1), 0) << path << ": " << reply.dump();
    ASSERT_FALSE(reply["data"]["filePaths"].empty()) << path;
  }
  GenerateEverything();

  // The web service's own OpenAPI endpoint reads the package too.
  httplib::Headers withCode = headers;
  withCode.emplace("X-Code-Path", code_ + "web/");
  json reply = service.Post("/pellion/openapi", withCode, R"({"version":"v2"})");
  EXPECT_EQ(reply.value("code", -1), 0) << reply.dump();
}

// What the package still lacks after a second service is added with its base
// methods: first the schema of the service's name, then the attribute its
// update, get and remove methods refer to. Each generation says so until the
// user has written it.
TEST_F(FrontEndRoundTripTest, BaseMethodsNeedTheirSchemaAndIdAttribute) {
  ASSERT_NO_FATAL_FAILURE(WriteUserPackage());
  ASSERT_EQ(Gen({"zint-dsl-service", "--sn", "order", "--mn", "CURD", "--pans", "code"}).status, 0);
  struct Step {
    Strings add;  // written before generating
    int status;
    std::string err;
  };
  const Step steps[] = {
      {{}, 1, "未定义的schema描述: order"},
      {{"zint-dsl-schema", "--sn", "order", "--ans", "code"}, 1, "某个attribute缺少一个必要的name属性"},
      {{"zint-dsl-attribute", "--an", "orderId"}, 0, ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.err);
    if (!s.add.empty()) {
      ASSERT_EQ(Gen(s.add).status, 0);
    }
    ProcessResult r = Gen({"openapi"});
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.err, s.err);
  }
}

}  // namespace
}  // namespace quorvel::maubrey
