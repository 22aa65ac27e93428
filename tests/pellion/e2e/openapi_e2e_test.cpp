// The example package's document end to end: through the built program's
// `gen openapi` and through POST /pellion/openapi of the web service, which
// must write the same file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "dsl/engine/engine.h"
#include "dsl/expr/root.h"
#include "dsl/parser/http_api_parser.h"
#include "dsl/parser/project_parser.h"
#include "dsl/parser/schema_parser.h"
#include "dsl/parser/service_parser.h"
#include "pellion/codegen/openapi/builder.h"
#include "pellion/web/routers.h"
#include "support/files.h"
#include "support/process.h"
#include "web/routers.h"
#include "web/server.h"

namespace quorvel::pellion {
namespace {

namespace fs = std::filesystem;

// Compares the shop example's document with a golden file along two paths: the built program run
// as a child process, and the web service started inside this test process. The endpoint tests
// share one server, and with it the engine's registered root and parsers, from the first call of
// ServerPort to the end of the process. Each test writes below its own temporary directory,
// because a document that already exists is not written again and would hide what the run
// produces.
const std::string kExamples = std::string(QUORVEL_SOURCE_DIR) + "/examples/";
const std::string kGolden = std::string(QUORVEL_SOURCE_DIR) + "/tests/pellion/e2e/testdata/shop.yaml";

using ::quorvel::testing::QuorvelBin;
using ::quorvel::testing::ReadFile;
using ::quorvel::testing::TempDir;

TEST(OpenApiCommand, WritesTheExampleDocumentOnce) {
  TempDir out;
  const std::string codePath = out.path() + "/";
  const std::string file = out.path() + "/shop/document/openapi/swagger.yaml";
  struct Case {
    std::string name;
    std::vector<std::string> extra;
    std::string wantOut;
  };
  // The order matters, as both runs share one directory and the second must find the file of the
  // first. The first output names the file twice: in a notice that no code formatter is available
  // for it, and then as a file written.
  const Case cases[] = {
      {"first run", {}, "没有可用于此文件:" + file + "的代码格式化工具\n" + file + "\n"},
      // The file exists: nothing written, one empty line.
      {"second run", {}, "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"gen", "-e", kExamples, "-c", codePath, "-n", "shop", "openapi"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto r = testing::RunProcess(QuorvelBin(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.wantOut);
    // Checked after the second run too, which shows that skipping the write leaves the contents as
    // they were.
    EXPECT_EQ(ReadFile(file), ReadFile(kGolden));
  }
}

TEST(OpenApiCommand, VersionFlagDoesNotChangeTheDocument) {
  TempDir out;
  auto r = testing::RunProcess(QuorvelBin(), {"gen", "-e", kExamples, "-c", out.path() + "/", "-n", "shop", "openapi",
                                       "--ov", "v3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(out.path() + "/shop/document/openapi/swagger.yaml"), ReadFile(kGolden));
}

TEST(OpenApiCommand, Failures) {
  TempDir out;
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string errPart;
  };
  // Without -n the message names the missing setting, and with an unknown package it names the
  // package. Both end with status 1 and print nothing to standard output.
  const Case cases[] = {
      {"no package name", {"gen", "-c", out.path() + "/", "openapi"}, "zintName"},
      {"missing package", {"gen", "-e", kExamples, "-c", out.path() + "/", "-n", "nosuch", "openapi"}, "nosuch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = testing::RunProcess(QuorvelBin(), c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The package is looked up before output is made, so a wrong name leaves no directory behind.
  EXPECT_FALSE(fs::exists(out.path() + "/nosuch"));
}

// ---- Over HTTP --------------------------------------------------------------

// The web service of this process with the module's route and the filters,
// started the way the program entry starts the process.
int ServerPort() {
  // The initializer of a function-local static runs once, at the first call, and later calls get
  // the stored port. Registering the routes, root and parsers therefore happens a single time.
  static int port = [] {
    dsl::engine::Reset();
    ::quorvel::codegen::InitNamingTables();
    dsl::expr::InitDesignModel();
    ::quorvel::codegen::golang::InitReservedGo();
    codegen::openapi::InitDefinitions();
    pellion::web::RegisterRoutes();
    ::quorvel::web::InsertFilters();
    (void)dsl::engine::RegisterRoot(&dsl::expr::Root());
    dsl::engine::RegisterParser(std::make_unique<dsl::parser::ProjectParser>());
    dsl::engine::RegisterParser(std::make_unique<dsl::parser::SchemaParser>());
    dsl::engine::RegisterParser(std::make_unique<dsl::parser::ServiceParser>());
    dsl::engine::RegisterParser(std::make_unique<dsl::parser::HttpApiParser>());
    auto& app = ::quorvel::web::App();
    // Port 0 lets the system pick a free port, and the result holds the number chosen, which is
    // known before the serving thread starts.
    auto bound = app.Bind("127.0.0.1", 0);
    // A fatal test assertion cannot be used here, since it returns without a value and this lambda
    // has to return an int.
    if (!bound.ok()) abort();
    // The capture refers to the object App() returned, not to the local name, so it stays valid
    // after the lambda is done. The detached thread is never joined and serves until the process
    // ends.
    std::thread([&app] { (void)app.Serve(); }).detach();
    return *bound;
  }();
  return port;
}

// The paths and the package name travel in headers, only the record in the body. The result is
// empty when no response arrived, so callers test it before reading the status or body.
httplib::Result Post(const std::string& body, const std::string& codePath, const std::string& name) {
  httplib::Client cli("127.0.0.1", ServerPort());
  cli.set_read_timeout(60, 0);
  httplib::Headers h = {{"X-Code-Path", codePath}, {"X-Zints-Path", kExamples}, {"X-Zint-Name", name}};
  return cli.Post("/pellion/openapi", h, body, "application/json");
}

TEST(OpenApiEndpoint, WritesTheSameDocumentAsTheCommand) {
  TempDir out;
  auto r = Post(R"({"version":"v2"})", out.path() + "/", "shop");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  const std::string file = out.path() + "/shop/document/openapi/swagger.yaml";
  nlohmann::json want = {{"code", 0}, {"msg", "ok"}, {"data", {{"filePaths", {file}}}}};
  EXPECT_EQ(nlohmann::json::parse(r->body), want);
  EXPECT_EQ(ReadFile(file), ReadFile(kGolden));
  // Again: nothing written, an empty list.
  r = Post(R"({"version":"v2"})", out.path() + "/", "shop");
  ASSERT_TRUE(r);
  EXPECT_EQ(nlohmann::json::parse(r->body)["data"]["filePaths"], nlohmann::json::array());
}

TEST(OpenApiEndpoint, InvalidRecordsAndMissingPackages) {
  TempDir out;
  struct Case {
    std::string name;
    std::string body;
    std::string package;
    int code;
    std::string msgPart;
  };
  // The first three bodies, empty, blank version and not JSON, all end as a missing version and
  // get the same 501 message. The last one passes that check and fails later, when the package is
  // looked for, with 500.
  const Case cases[] = {
      {"empty body", "", "shop", 501, "Version.Required.  Version Can not be empty"},
      {"empty version", R"({"version":" "})", "shop", 501, "Version.Required.  Version Can not be empty"},
      {"not JSON", "version=v2", "shop", 501, "Version.Required.  Version Can not be empty"},
      {"missing package", R"({"version":"v2"})", "nosuch", 500, "nosuch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Post(c.body, out.path() + "/", c.package);
    ASSERT_TRUE(r);
    // Failures are reported in the body alone: the HTTP status stays 200, and code carries 501 or
    // 500.
    EXPECT_EQ(r->status, 200);
    auto j = nlohmann::json::parse(r->body);
    EXPECT_EQ(j["code"], c.code);
    EXPECT_NE(j["msg"].get<std::string>().find(c.msgPart), std::string::npos) << r->body;
    EXPECT_FALSE(j.contains("data"));
  }
  // No case may leave anything on disk, not even an empty package directory.
  EXPECT_TRUE(fs::is_empty(out.path()));
  // The failed request left the registry empty: the next one succeeds.
  auto r = Post(R"({"version":"v2"})", out.path() + "/", "shop");
  ASSERT_TRUE(r);
  EXPECT_EQ(nlohmann::json::parse(r->body)["code"], 0);
}

}  // namespace
}  // namespace quorvel::pellion
