// The Go service module's endpoints, served in-process on a loopback port.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "dsl/engine/engine.h"
#include "dsl/expr/root.h"
#include "dsl/parser/http_api_parser.h"
#include "dsl/parser/project_parser.h"
#include "dsl/parser/schema_parser.h"
#include "dsl/parser/service_parser.h"
#include "sorvane/web/routers.h"
#include "support.h"
#include "web/routers.h"
#include "web/server.h"

namespace quorvel::sorvane::testing {
namespace {

// Shared by the in-process server and the command line runs, so that generated files holding the
// key can be compared byte for byte.
constexpr const char* kKey = "abcdefghijklmnopqrstuvwxyz01234";

int StartServer() {
  // Set before the server thread exists, since changing the environment while another thread reads
  // it is a data race. It stays set for the rest of the process.
  setenv("QUORVEL_XSRF_KEY", kKey, 1);
  dsl::engine::Reset();
  codegen::InitNamingTables();
  dsl::expr::InitDesignModel();
  codegen::golang::InitReservedGo();
  sorvane::web::InitRouters();
  ::quorvel::web::InsertFilters();
  (void)dsl::engine::RegisterRoot(&dsl::expr::Root());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::ProjectParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::SchemaParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::ServiceParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::HttpApiParser>());
  auto& app = ::quorvel::web::App();
  // Port 0 lets the system choose a free port. Binding happens on this thread so the number is
  // known before serving begins.
  auto port = app.Bind("127.0.0.1", 0);
  if (!port.ok()) abort();
  // Detached because serving lasts until the process ends; the lambda holds app by reference, so
  // the object must live that long too.
  std::thread([&app] { (void)app.Serve(); }).detach();
  for (int i = 0; i < 500; ++i) {
    httplib::Client c("127.0.0.1", *port);
    // Any response counts as being up, whatever its status, because the result is false only when
    // no response arrived. After 500 failed tries the port is returned anyway, and later requests
    // show the failure.
    if (c.Options("/")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return *port;
}

int Port() {
  // The static starts the server on first use and only once, so each test can run alone, while
  // tests run together share one server and its design state.
  static int port = StartServer();
  return port;
}

// A status of 0 means that no response arrived.
struct Reply {
  int status = 0;
  nlohmann::json body;
};

Reply Post(const std::string& path, const std::string& body, const httplib::Headers& headers) {
  httplib::Client c("127.0.0.1", Port());
  c.set_read_timeout(60);
  auto res = c.Post(path.c_str(), headers, body, "application/json");
  Reply r;
  if (!res) return r;
  r.status = res->status;
  // With exceptions off, a body that isn't JSON becomes a discarded value, which then fails the
  // test's comparisons instead of throwing.
  r.body = nlohmann::json::parse(res->body, nullptr, false);
  return r;
}

// codePath needs a trailing slash; the project is written to shop below it.
httplib::Headers ShopHeaders(const std::string& codePath) {
  return {{"X-Zints-Path", ExamplesDir()}, {"X-Code-Path", codePath}, {"X-Zint-Name", "shop"}};
}

// The reply is const, and operator[] on const JSON requires the key to exist, so call this only
// for replies that carry data. The server's order is kept, and paths without the prefix stay
// whole.
std::vector<std::string> Paths(const Reply& r, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& p : r.body["data"]["filePaths"]) {
    std::string s = p.get<std::string>();
    out.push_back(s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : s);
  }
  return out;
}

// An empty record selects no framework, which leaves the six files listed here; their order in the
// reply is checked too.
TEST(SorvaneEndpoints, ProjectWithAnEmptyRecordWritesTheAlwaysWrittenFiles) {
  TempDir out;
  Reply r = Post("/sorvane/project", "{}", ShopHeaders(out.path() + "/"));
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["code"], 0) << r.body.dump();
  EXPECT_EQ(r.body["msg"], "ok");
  EXPECT_EQ(Paths(r, out.path() + "/shop/"),
            (std::vector<std::string>{".gitignore", "Dockerfile", "README.md", "main.go", "pkg/constant/common.go",
                                      "pkg/log/logger.go"}));
  // Again: everything exists, an empty list (not an absent value).
  Reply again = Post("/sorvane/project", "{}", ShopHeaders(out.path() + "/"));
  EXPECT_EQ(again.body["code"], 0);
  ASSERT_TRUE(again.body["data"]["filePaths"].is_array());
  EXPECT_TRUE(again.body["data"]["filePaths"].empty());
}

TEST(SorvaneEndpoints, SameFilesAsTheCommandLineForTheSameOptions) {
  // The flags leave out deployWay although each body asks for k8s, so the command line must arrive
  // at the same files without being told. The upper-case key in the second body checks that key
  // matching ignores case.
  struct Case {
    std::string body;
    std::vector<std::string> flags;
  } cases[] = {
      {R"({"webFramework":"beego","persistenceFramework":"pg","momFramework":"sarama","deployWay":"k8s"})",
       {"--wf", "beego", "--pf", "pg", "--mf", "sarama"}},
      {R"({"PERSISTENCEFRAMEWORK":"beego","momFramework":"kafka","deployWay":"k8s"})",
       {"--pf", "beego", "--mf", "kafka"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TempDir web, cli;
    Reply r = Post("/sorvane/project", c.body, ShopHeaders(web.path() + "/"));
    ASSERT_EQ(r.body["code"], 0) << r.body.dump();
    std::vector<std::string> args = {"gen", "go-project", "-e", ExamplesDir(), "-c", cli.path() + "/", "-n", "shop"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    RunResult rr = RunQuorvel(args, {{"QUORVEL_XSRF_KEY", kKey}});
    ASSERT_EQ(rr.status, 0) << rr.err;
    EXPECT_EQ(Paths(r, web.path() + "/shop/"), ListedPaths(rr.out, cli.path() + "/shop/"));
    // The lists above compare what each side reported; this compares what is on disk, so a file
    // written but not reported on one side is noticed.
    auto files = ListFiles(web.path() + "/shop");
    EXPECT_EQ(files, ListFiles(cli.path() + "/shop"));
    for (const auto& f : files) {
      SCOPED_TRACE(f);
      EXPECT_EQ(ReadFile(web.path() + "/shop/" + f), ReadFile(cli.path() + "/shop/" + f));
    }
  }
}

TEST(SorvaneEndpoints, InvalidRecordsAnswerWithTheFirstFailedRule) {
  // Text that isn't JSON and an empty body both act like an empty record. A number where a string
  // belongs counts as missing, and so does a name of blanks. Only the first failure is reported:
  // "not json" lacks the model type as well, yet the message names ModelName alone.
  struct Case {
    std::string path, body, msg;
  } cases[] = {
      {"/sorvane/domain", "not json", "ModelName.Required.  ModelName Can not be empty"},
      {"/sorvane/domain", R"({"modelName":"user"})", "ModelType.Required.  ModelType Can not be empty"},
      {"/sorvane/domain", R"({"modelName":7,"modelType":"entity"})", "ModelName.Required.  ModelName Can not be empty"},
      {"/sorvane/service", R"({"serviceName":"user"})", "ParentModuleName.Required.  ParentModuleName Can not be empty"},
      {"/sorvane/service", "", "ServiceName.Required.  ServiceName Can not be empty"},
      {"/sorvane/api/http", "{}", "ServiceParentModuleName.Required.  ServiceParentModuleName Can not be empty"},
      {"/sorvane/api/http", R"({"serviceParentModuleName":"x","routeName":"  "})",
       "RouteName.Required.  RouteName Can not be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.body);
    TempDir out;
    Reply r = Post(c.path, c.body, ShopHeaders(out.path() + "/"));
    EXPECT_EQ(r.status, 200);
    // Comparing the whole body also proves that a refusal carries no data key.
    EXPECT_EQ(r.body, nlohmann::json({{"code", 501}, {"msg", c.msg}}));
    EXPECT_TRUE(ListFiles(out.path()).empty());
  }
}

TEST(SorvaneEndpoints, ValidRecordsOfTheOtherGeneratorsWriteNothingYet) {
  struct Case {
    // The record passes the required-field rules but names no webFramework, and the answer is
    // success with an empty list.
    std::string path, body;
  } cases[] = {
      {"/sorvane/api/http", R"({"serviceParentModuleName":"app","routeName":"users"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TempDir out;
    Reply r = Post(c.path, c.body, ShopHeaders(out.path() + "/"));
    EXPECT_EQ(r.body, nlohmann::json({{"code", 0}, {"data", {{"filePaths", nlohmann::json::array()}}}, {"msg", "ok"}}));
    // The output folder is made all the same.
    EXPECT_TRUE(std::filesystem::is_directory(out.path() + "/shop"));
  }
}

// A request the design or the output folder cannot serve (an element the
// design lacks, a project without the contact the Dockerfile needs, a
// domain model whose factory file the skeleton has not written) is refused
// before the output folder is made, on the command line and over the web
// alike: exit status 1 there, code 500 here, the same message.
TEST(SorvaneEndpoints, RefusedRequestsLeaveAnAbsentOutputFolderAbsent) {
  // Declared outside the loop, so the package exists for as long as the cases run.
  TempDir noContact;
  WriteDesignPackage(noContact.path(), "shop", "shop", /*withContact=*/false);
  struct Case {
    std::string path;
    // One triple feeds both requests, so they can't drift apart: {"--mn", "modelName", "nobody"}
    // adds --mn nobody to the command line and "modelName": "nobody" to the JSON body.
    std::vector<std::array<std::string, 3>> options;  // flag, key, value
    std::string msgPrefix;
    bool withContact = true;
  } cases[] = {
      {"/sorvane/project", {{"--wf", "webFramework", "beego"}}, "项目缺少contact联系人信息", false},
      {"/sorvane/domain", {{"--mn", "modelName", "nobody"}, {"--mt", "modelType", "entity"}}, "没有找到schema: nobody"},
      {"/sorvane/domain", {{"--mn", "modelName", "customer"}, {"--mt", "modelType", "entity"}, {"--pf", "persistenceFramework", "pg"}},
       "没有找到工厂文件: "},
      {"/sorvane/domain", {{"--mn", "modelName", "customer"}, {"--mt", "modelType", "entity"}, {"--pf", "persistenceFramework", "beego"}},
       "没有找到工厂文件: "},
      {"/sorvane/domain", {{"--mn", "modelName", "audit"}, {"--mt", "modelType", "domainService"}, {"--pf", "persistenceFramework", "pg"}},
       "没有找到工厂文件: "},
      {"/sorvane/service", {{"--sn", "serviceName", "nobody"}, {"--pn", "parentModuleName", "domain"}}, "没有找到应用服务: nobody"},
      {"/sorvane/api/http", {{"--rn", "routeName", "nobody"}, {"--sfn", "serviceParentModuleName", "domain"}, {"--wf", "webFramework", "beego"}},
       "没有名为\"nobody\"的http路由模块"},
  };
  const std::map<std::string, std::string> words = {{"/sorvane/project", "go-project"}, {"/sorvane/domain", "domain"},
                                                    {"/sorvane/service", "service"}, {"/sorvane/api/http", "http"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.options[0][2]);
    // The two runs get separate subfolders, cli and web, that don't exist yet; out itself does, so
    // only the subfolders can show whether a refused request created something.
    TempDir out;
    const std::string zints = c.withContact ? ExamplesDir() : noContact.path() + "/";
    // The subcommand stands last here because the loop below appends its own options behind it.
    std::vector<std::string> args = {"gen", "-e", zints, "-c", out.path() + "/cli/", "-n", "shop", words.at(c.path)};
    nlohmann::json body = nlohmann::json::object();
    for (const auto& o : c.options) {
      args.push_back(o[0]);
      args.push_back(o[2]);
      body[o[1]] = o[2];
    }
    RunResult cli = RunQuorvel(args);
    EXPECT_EQ(cli.status, 1);
    // Only the start is compared, because some messages go on to name a path that differs between
    // runs.
    EXPECT_EQ(cli.err.rfind(c.msgPrefix, 0), 0u) << cli.err;
    EXPECT_EQ(cli.out, "");
    Reply web = Post(c.path, body.dump(),
                     {{"X-Zints-Path", zints}, {"X-Code-Path", out.path() + "/web/"}, {"X-Zint-Name", "shop"}});
    EXPECT_EQ(web.status, 200);
    EXPECT_EQ(web.body["code"], 500) << web.body.dump();
    // get would throw on anything but a string; an empty text lets the checks below fail with a
    // readable message instead.
    std::string msg = web.body["msg"].is_string() ? web.body["msg"].get<std::string>() : "";
    EXPECT_EQ(msg.rfind(c.msgPrefix, 0), 0u) << msg;
    // The messages differ only in the folder they name.
    EXPECT_EQ(msg.size(), cli.err.size());
    EXPECT_FALSE(std::filesystem::exists(out.path() + "/cli"));
    EXPECT_FALSE(std::filesystem::exists(out.path() + "/web"));
  }
}

TEST(SorvaneEndpoints, MissingHeadersFailTheDesignReading) {
  TempDir out;
  // The first case lacks the design folder, the second the package name, and the third gives a
  // design folder that doesn't exist.
  struct Case {
    httplib::Headers headers;
  } cases[] = {
      {{{"X-Code-Path", out.path() + "/"}, {"X-Zint-Name", "shop"}}},
      {{{"X-Code-Path", out.path() + "/"}, {"X-Zints-Path", ExamplesDir()}}},
      {{{"X-Code-Path", out.path() + "/"}, {"X-Zints-Path", out.path() + "/none/"}, {"X-Zint-Name", "shop"}}},
  };
  for (const Case& c : cases) {
    Reply r = Post("/sorvane/project", "{}", c.headers);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body["code"], 500) << r.body.dump();
    EXPECT_TRUE(r.body["msg"].is_string() && !r.body["msg"].get<std::string>().empty());
    // A failed design reading must leave data out altogether, unlike a run that wrote nothing,
    // which answers with an empty list.
    EXPECT_FALSE(r.body.contains("data"));
  }
  EXPECT_TRUE(ListFiles(out.path()).empty());
}

TEST(SorvaneEndpoints, OnlyPostIsRouted) {
  // Uses its own client because the Post helper can't send a GET.
  httplib::Client c("127.0.0.1", Port());
  auto res = c.Get("/sorvane/project");
  // Makes sure that a response arrived at all, so a server that is down can't pass for a refused
  // method. The exact refusal status is left open.
  ASSERT_TRUE(res);
  EXPECT_NE(res->status, 200);
}

}  // namespace
}  // namespace quorvel::sorvane::testing
