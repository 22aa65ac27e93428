// The built program's web service against clients that do not play fair:
// bodies built to cost the decoder memory or time, requests that ordinary
// clients would not send, connections that never finish, and requests that
// name folders outside the folder the user allowed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/process.h"
#include "web/raw_http.h"
#include "web/service_process.h"
#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::BodyOf;
using testing::HeaderOf;
using testing::ParseJson;
using testing::RawExchange;
using testing::ServiceProcess;
using testing::StatusOf;
using testing::TempDir;
using namespace std::chrono_literals;

// Follows links, so a link whose target is missing counts as absent, as does a path that stat
// cannot reach.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Nested(2) is "[[]]". Placed as a value inside an object, the arrays sit one level deeper than
// depth says.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// One service for the tests that need no settings of their own.
class HostileClients : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share one process and one folder and keep apart by
  // package name, pkg and raw. The folder comes first because the service writes its stderr into
  // it.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    service_ = new ServiceProcess(dir_->path() + "/stderr");
  }
  // Reverse order of the set-up: the service goes before the folder that holds its stderr file.
  static void TearDownTestSuite() {
    delete service_;
    delete dir_;
  }
  // A failed assertion here skips the test body, so a service that did not start is reported with
  // its stderr and not as a series of connection errors.
  void SetUp() override { ASSERT_TRUE(service_->up()) << service_->Stderr(); }

  static TempDir* dir_;
  static ServiceProcess* service_;
};

TempDir* HostileClients::dir_ = nullptr;
ServiceProcess* HostileClients::service_ = nullptr;

TEST_F(HostileClients, BodiesAreDecodedWithinBounds) {
  // A body that cannot be decoded is treated as if it named no schema. That also holds for the
  // deeply nested case, where a valid schemaName stands before the part that is refused.
  const std::string invalid = R"({"code":501,"msg":"SchemaName.Required.  SchemaName Can not be empty"})";
  // The keys run from k0 to k99999, each with a trailing comma, and schemaName closes the object.
  // The decoder has to get through all the others to find it.
  std::string manyKeys = "{";
  for (int i = 0; i < 100000; ++i) manyKeys += "\"k" + std::to_string(i) + "\":1,";
  manyKeys += R"("schemaName":"many"})";
  struct Case {
    const char* name;
    std::string body;
    std::string contentType;
    const char* schema;  // written, or nullptr when the reply is the validation text
  };
  // Together the two nested cases enclose the depth bound: 60 arrays inside the object are
  // accepted and 100 are not. The form case shows that the declared content type does not stop a
  // JSON body from being read.
  const Case cases[] = {
      {"4 MiB of brackets", std::string(4u << 20, '['), "application/json", nullptr},
      {"valid JSON nested too deep beside a name", R"({"schemaName":"deep","x":)" + Nested(100) + "}",
       "application/json", nullptr},
      {"nesting within the bound", R"({"schemaName":"shallow","x":)" + Nested(60) + "}", "application/json",
       "shallow"},
      {"100,000 keys", manyKeys, "application/json", "many"},
      {"100 KiB sent as a form, as curl -d does",
       R"({"schemaName":"form","schemaDescription":")" + std::string(100u << 10, 'd') + R"("})",
       "application/x-www-form-urlencoded", "form"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers h = {{"X-Zints-Path", dir_->path() + "/"}, {"X-Zint-Name", "pkg"}};
    // Generous: the time only catches a hang.
    auto r = service_->Client().Post("/zint-dsl/schema", h, c.body, c.contentType);
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    if (c.schema == nullptr) {
      EXPECT_EQ(r->body, invalid);
    } else {
      // A code of 0 alone would not prove that the large body was used, so the file named after
      // its schemaName must exist as well.
      const std::string file = dir_->path() + "/pkg/schemas/" + c.schema + ".yaml";
      EXPECT_EQ(ParseJson(r->body)["code"], 0) << r->body.substr(0, 300);
      EXPECT_TRUE(Exists(file)) << file;
    }
  }
}

TEST_F(HostileClients, RequestsOutsideWhatClientsUsuallySend) {
  // HTTP/1.1 keeps a connection open by default, so these requests ask for it to be closed after
  // the reply.
  const std::string headers = "X-Zints-Path: " + dir_->path() + "/\r\nX-Zint-Name: raw\r\nConnection: close\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
    std::string body;  // "" : not compared
  };
  // Chunk sizes are hexadecimal: 7 covers {"schem and 11 covers the 17 bytes that follow, which
  // splits the key schemaName across two chunks. Method names are case-sensitive, so options is
  // not OPTIONS and gets 400.
  const Case cases[] = {
      {"a POST without Content-Length is an empty body", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n", 200,
       R"({"code":501,"msg":"SchemaName.Required.  SchemaName Can not be empty"})"},
      {"a body in chunks", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\n" + headers +
           "Transfer-Encoding: chunked\r\n\r\n7\r\n{\"schem\r\n11\r\naName\":\"chunked\"}\r\n0\r\n\r\n",
       200, ""},
      {"a lower-case method", "options /help/schemas HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400, ""},
      {"a method nobody routes", "PROPFIND /help/schemas HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400, ""},
      {"a header line too long", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(9000, 'h') + "\r\n\r\n", 400,
       ""},
      {"a request line too long", "GET /help/" + std::string(9000, 'u') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = RawExchange("127.0.0.1", service_->port(), c.request, 30s);
    EXPECT_EQ(StatusOf(reply), c.status) << reply.substr(0, 300);
    if (!c.body.empty()) {
      EXPECT_EQ(BodyOf(reply), c.body);
    }
    // Checked on the refused requests too: a browser hides a reply from a script when these
    // headers are missing, and the 400 or 414 would then look like a network error.
    EXPECT_EQ(HeaderOf(reply, "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(HeaderOf(reply, "Access-Control-Allow-Methods"), "OPTIONS,DELETE,POST,GET,PUT,PATCH");
    EXPECT_EQ(HeaderOf(reply, "Access-Control-Allow-Headers"), "*");
    EXPECT_EQ(HeaderOf(reply, "Access-Control-Allow-Credentials"), "true");
  }
  // Proves that the two chunks were joined into one body, since the file name comes from the value
  // in the second chunk.
  EXPECT_TRUE(Exists(dir_->path() + "/raw/schemas/chunked.yaml"));
}

TEST_F(HostileClients, HelpIsAnsweredWhileHundredsOfConnectionsStall) {
  std::vector<int> slow;
  // The test holds 600 sockets of its own at once, so its limit on open files has to be higher
  // than that.
  for (int i = 0; i < 600; ++i) {
    int fd = testing::Connect("127.0.0.1", service_->port());
    ASSERT_GE(fd, 0);
    // The last header line has no end, so the service cannot tell that the head is complete and
    // has to keep waiting for more.
    testing::SendAll(fd, "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\nX-Slow: ");
    slow.push_back(fd);
  }
  auto c = service_->Client();
  // If the stalled connections used up what is needed to answer, a request would run into these 5
  // seconds and fail at the assertion below.
  c.set_read_timeout(5);
  for (int i = 0; i < 20; ++i) {
    auto r = c.Get("/help/deploy-ways");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->body, R"({"code":0,"data":{"deployWays":["k8s"]},"msg":"ok"})");
  }
  // Held open until now, because closing a socket earlier would end its stall while the replies
  // are still being checked.
  for (int fd : slow) close(fd);
}

// Folders named in the headers are judged by where they really lead, after joining path and name
// and resolving .. and links. The refusal must name the header at fault, the folder and the root.
TEST(FolderRoot, RequestsNamingFoldersOutsideItAreRefused) {
  TempDir dir;
  const std::string root = dir.path() + "/root";
  dir.Mkdir("root/zints");
  dir.Mkdir("outside");
  ASSERT_EQ(symlink((dir.path() + "/outside").c_str(), (root + "/away").c_str()), 0);
  ServiceProcess service(dir.path() + "/stderr", {"QUORVEL_HTTP_ROOT=" + root});
  ASSERT_TRUE(service.up()) << service.Stderr();
  // The refusal prints the resolved root, which differs from root when the temporary folder itself
  // lies behind a link.
  const std::string resolvedRoot = std::filesystem::canonical(root).string();
  const std::string outside = dir.path() + "/outside/";
  struct Case {
    const char* name;
    const char* path;
    std::string zintsPath, zintName, codePath;
    const char* key;  // the header the refusal names; nullptr: allowed
  };
  // In the .. case, root/zints/../../outside/pkg is the folder outside/pkg beside root. In the
  // output folder case the code path has no trailing slash, so joining it with the name x gives
  // rootx, a sibling that a plain comparison of leading text would take for a folder inside root.
  const Case cases[] = {
      {"inside", "/zint-dsl/schema", root + "/zints/", "pkg", "", nullptr},
      {"design package outside", "/zint-dsl/schema", outside, "pkg", "", "X-Zints-Path"},
      {"out through ..", "/zint-dsl/schema", root + "/zints/", "../../outside/pkg", "", "X-Zints-Path"},
      {"out through a link", "/zint-dsl/schema", root + "/away/", "pkg", "", "X-Zints-Path"},
      {"code path outside", "/pellion/openapi", root + "/zints/", "pkg", outside, "X-Code-Path"},
      {"output folder outside", "/pellion/openapi", root + "/zints/", "x", root, "X-Code-Path"},
      {"listing a package outside", "/help/schemas", outside, "pkg", "", "X-Zints-Path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers h = {{"X-Zints-Path", c.zintsPath}, {"X-Zint-Name", c.zintName}, {"X-Code-Path", c.codePath}};
    auto cli = service.Client();
    // The one body serves both POST endpoints: the schema request needs schemaName and the openapi
    // request needs version.
    auto r = std::string(c.path) == "/help/schemas" ? cli.Get(c.path, h)
                                                     : cli.Post(c.path, h, R"({"schemaName":"s","version":"v2"})",
                                                                "application/json");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    auto reply = ParseJson(r->body);
    if (c.key == nullptr) {
      EXPECT_EQ(reply["code"], 0) << r->body;
      continue;
    }
    EXPECT_EQ(reply["code"], 501) << r->body;
    const std::string msg = reply.value("msg", "");
    // rfind with position 0 matches at the start alone, so the message must begin with the
    // header's name.
    EXPECT_EQ(msg.rfind(std::string(c.key) + ".Root.  folder ", 0), 0u) << msg;
    EXPECT_NE(msg.find(" is outside QUORVEL_HTTP_ROOT " + resolvedRoot), std::string::npos) << msg;
  }
  // The message names the folder as given and as resolved.
  httplib::Headers link = {{"X-Zints-Path", root + "/away/"}, {"X-Zint-Name", "pkg"}};
  auto r = service.Client().Post("/zint-dsl/schema", link, R"({"schemaName":"s"})", "application/json");
  ASSERT_TRUE(r);
  // The folder pkg does not exist behind the link, yet the message shows its resolved place, so
  // resolving must cope with a path whose last part is missing.
  EXPECT_EQ(ParseJson(r->body)["msg"], "X-Zints-Path.Root.  folder " + root + "/away/pkg (" +
                                           std::filesystem::canonical(dir.path()).string() +
                                           "/outside/pkg) is outside QUORVEL_HTTP_ROOT " + resolvedRoot);
  // Nothing was written outside: no package, no output folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() + "/outside"));
  // This is the sibling folder that the output folder case would have made by joining root and x.
  EXPECT_FALSE(Exists(root + "x"));
  // The allowed request did write its file, so the empty folder outside is not just the result of
  // a service that writes nothing.
  EXPECT_TRUE(Exists(root + "/zints/pkg/schemas/s.yaml"));
}

// Links inside a package inside the root are read through the root too: one
// that leads out is refused, and nothing of what lies outside reaches a
// reply. The command line still follows them.
TEST(FolderRoot, LinksInsideAPackageThatLeadOutAreRefused) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string root = dir.path() + "/root";
  const std::string zints = root + "/zints/";
  dir.Write("outside/secret.yaml", "SECRETLINE\n");
  dir.Write("outside/schemas/hidden.yaml", "SECRETLINE\n");
  dir.Write("root/shared/Audit.yaml", testing::ReadFile(QUORVEL_SOURCE_DIR "/examples/shop/schemas/Audit.yaml"));
  fs::create_directories(zints);
  // Each package starts as a full copy of the shop example, so the link is the one thing that sets
  // it apart from the others.
  for (const char* name : {"file-out", "folder-out", "link-in"}) {
    fs::copy(QUORVEL_SOURCE_DIR "/examples/shop", zints + name, fs::copy_options::recursive);
  }
  // The copied file has to go first, because a link cannot be created under a name that exists.
  fs::remove(zints + "file-out/schemas/Audit.yaml");
  fs::create_symlink(dir.path() + "/outside/secret.yaml", zints + "file-out/schemas/Audit.yaml");
  fs::remove_all(zints + "folder-out/schemas");
  fs::create_directory_symlink(dir.path() + "/outside/schemas", zints + "folder-out/schemas");
  fs::remove(zints + "link-in/schemas/Audit.yaml");
  // A relative target counts from the folder holding the link: three steps up from
  // root/zints/link-in/schemas is root, so it names root/shared/Audit.yaml. The case shows that
  // links staying inside the root are still followed.
  fs::create_symlink("../../../shared/Audit.yaml", zints + "link-in/schemas/Audit.yaml");

  ServiceProcess service(dir.path() + "/stderr", {"QUORVEL_HTTP_ROOT=" + root});
  ASSERT_TRUE(service.up()) << service.Stderr();
  const std::string refusal = "a symbolic link leads it outside QUORVEL_HTTP_ROOT " + fs::canonical(root).string();
  struct Case {
    const char* name;
    const char* path;
    const char* package;
    int code;
  };
  // The code is 500 and not 501, as the headers name folders inside the root and the link is met
  // when the package is read.
  const Case cases[] = {
      {"a schema file linked out", "/pellion/openapi", "file-out", 500},
      {"the schemas folder linked out", "/pellion/openapi", "folder-out", 500},
      {"listing the schemas folder linked out", "/help/schemas", "folder-out", 500},
      {"a schema file linked to a file inside the root", "/pellion/openapi", "link-in", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers h = {{"X-Zints-Path", zints}, {"X-Zint-Name", c.package}, {"X-Code-Path", root + "/out/"}};
    auto cli = service.Client();
    auto r = std::string(c.path) == "/help/schemas" ? cli.Get(c.path, h)
                                                     : cli.Post(c.path, h, R"({"version":"v2"})", "application/json");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(ParseJson(r->body)["code"], c.code) << r->body;
    EXPECT_EQ(r->body.find("SECRETLINE"), std::string::npos) << r->body;
    // The listing must not give away even the name of the file behind the linked folder.
    EXPECT_EQ(r->body.find("hidden"), std::string::npos) << r->body;
    if (c.code != 0) {
      EXPECT_NE(r->body.find(refusal), std::string::npos) << r->body;
    }
  }
  // The command line reads what the link names, wherever it leads.
  auto gen = ::quorvel::testing::RunProcess(testing::QuorvelBin(), {"gen", "-e", zints, "-c", dir.path() + "/cli/", "-n",
                                                                "file-out", "openapi"});
  // The command fails because the linked text is not a usable schema, and its error quotes that
  // text. This shows that the marker does surface when the file is read, which gives its absence
  // from the replies above some weight.
  EXPECT_EQ(gen.status, 1);
  EXPECT_NE(gen.err.find("SECRETLINE"), std::string::npos) << gen.err;
}

// Every endpoint, with the folder of the package it reads, writes or lists
// linked out of the root: nothing outside is read into a reply, and nothing
// is made or written outside.
TEST(FolderRoot, EveryEndpointKeepsToTheRootThroughALinkInThePackage) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string root = dir.path() + "/root";
  const std::string zints = root + "/zints/";
  const std::string outside = dir.path() + "/outside";
  // Both the file names and their contents are markers, so a listing leaks "hidden" and a file
  // that is read leaks SECRETLINE. The folder services/s/methods exists so that a request for
  // service s would find something if the link were followed.
  for (const char* f : {"attributes/hidden.yaml", "schemas/hidden.yaml", "services/hidden/service.yaml",
                        "services/s/methods/hidden.yaml", "api/hidden.yaml"}) {
    dir.Write(std::string("outside/") + f, "SECRETLINE\n");
  }
  // Sorted because a directory iterator gives no fixed order, and two listings of the same tree
  // could otherwise differ.
  const auto listing = [&] {
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(outside)) entries.push_back(e.path().string());
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  // Taken after the markers are written and before the service starts, so a later difference comes
  // from a request.
  const std::vector<std::string> before = listing();
  fs::create_directories(zints);
  ServiceProcess service(dir.path() + "/stderr", {"QUORVEL_HTTP_ROOT=" + root});
  ASSERT_TRUE(service.up()) << service.Stderr();
  struct Case {
    const char* path;  // GET when it starts with /help/
    const char* body;
    const char* linked;  // the package's folder that is a link to the same folder outside
    int code;
  };
  // A new project is the one case that succeeds: its other folders can be made, and the unchanged
  // listing outside shows that nothing went through the api link.
  const Case cases[] = {
      // The design package folders a new project makes: none through the link.
      {"/zint-dsl/project", R"({"projectName":"p","repositoryPath":"r"})", "api", 0},
      {"/zint-dsl/attribute", R"({"attributeName":"a","folderName":"g"})", "attributes", 500},
      {"/zint-dsl/schema", R"({"schemaName":"s"})", "schemas", 500},
      {"/zint-dsl/service", R"({"serviceName":"s","methodName":"m"})", "services", 500},
      {"/zint-dsl/api", R"({"apiType":"http","apiName":"a","serviceName":"customer"})", "api", 500},
      {"/sorvane/project", "{}", "schemas", 500},
      {"/sorvane/domain", R"({"modelName":"User","modelType":"entity"})", "schemas", 500},
      {"/sorvane/service", R"({"serviceName":"s","parentModuleName":"m"})", "services", 500},
      {"/sorvane/api/http", R"({"serviceParentModuleName":"m","routeName":"r"})", "api", 500},
      {"/pellion/openapi", R"({"version":"v2"})", "schemas", 500},
      {"/help/attributes", "", "attributes", 500},
      {"/help/schemas", "", "schemas", 500},
      {"/help/services", "", "services", 500},
      {"/help/service/methods?serviceName=s", "", "services", 500},
      {"/help/api/http/routers", "", "api", 500},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case gets its own copy, p0, p1 and so on, so files written by one endpoint cannot
    // change the result of the next.
    const std::string name = "p" + std::to_string(n++);
    fs::copy(QUORVEL_SOURCE_DIR "/examples/shop", zints + name, fs::copy_options::recursive);
    // The real folder is removed with its contents so that the link can take its name, and outside
    // holds a folder of the same name for it to lead to.
    fs::remove_all(zints + name + "/" + c.linked);
    fs::create_directory_symlink(outside + "/" + c.linked, zints + name + "/" + c.linked);
    httplib::Headers h = {{"X-Zints-Path", zints}, {"X-Zint-Name", name}, {"X-Code-Path", root + "/out/"}};
    auto cli = service.Client();
    // Compares the start of the path alone, because a GET path may carry a query such as
    // ?serviceName=s.
    auto r = std::string(c.path).rfind("/help/", 0) == 0 ? cli.Get(c.path, h)
                                                          : cli.Post(c.path, h, c.body, "application/json");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(ParseJson(r->body)["code"], c.code) << r->body;
    EXPECT_EQ(r->body.find("SECRETLINE"), std::string::npos) << r->body;
    EXPECT_EQ(r->body.find("hidden"), std::string::npos) << r->body;
    // Compared after every request, so an entry made outside is reported under the path that made
    // it.
    EXPECT_EQ(listing(), before);
  }
}

// A root that cannot be resolved ends the program with status 1, so a mistyped setting does not
// leave a service running without its limit.
TEST(FolderRoot, AFolderThatDoesNotExistStopsTheService) {
  TempDir dir;
  testing::Program program({testing::QuorvelBin(), "http", "-p", std::to_string(testing::FreePort())},
                           dir.path() + "/stderr", {"QUORVEL_HTTP_ROOT=" + dir.path() + "/missing"});
  EXPECT_EQ(program.Wait(30s), 1);
  // The whole of stderr is compared, so the message must be the only output and must name both the
  // setting and the folder.
  EXPECT_EQ(testing::ReadFile(dir.path() + "/stderr"),
            "ListenAndServe: QUORVEL_HTTP_ROOT " + dir.path() + "/missing is not an existing folder\n");
}

}  // namespace
}  // namespace quorvel::web
