// The design-file endpoints over HTTP: an in-process web service with the
// module's routes and the shared filters, on a free loopback port.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "maubrey/support/expected.h"
#include "maubrey/support/package_dir.h"
#include "maubrey/support/start_up.h"
#include "maubrey/web/routers.h"
#include "web/routers.h"
#include "web/server.h"

namespace quorvel::maubrey {
namespace {

using namespace quorvel::maubrey::testing;
using nlohmann::json;
using Strings = std::vector<std::string>;

// Brings up the shared web service and returns its port once it answers; a failed bind aborts the
// whole test binary.
int StartServer() {
  StartUpOnce();
  auto& app = ::quorvel::web::App();
  // Unqualified, web means quorvel::maubrey::web, the module under test; App and the filters come
  // from the shared quorvel::web. Routes and filters are in place before the port is bound.
  web::RegisterRoutes();
  ::quorvel::web::InsertFilters();
  // Port 0 lets the system choose a free port, and the result of Bind holds the one chosen.
  auto port = app.Bind("127.0.0.1", 0);
  if (!port.ok()) std::abort();
  // Serve runs on a thread of its own so that the tests can go on. The thread is detached and not
  // joined, so the service lasts as long as the process.
  std::thread([&app] { (void)app.Serve(); }).detach();
  // Up to 500 tries with pauses of 10 ms, so about 5 seconds of waiting. An answer of whatever
  // status ends it; without one the port is still returned and the first Post reports the failure.
  for (int i = 0; i < 500; ++i) {
    httplib::Client c("127.0.0.1", *port);
    if (c.Options("/")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return *port;
}

// The static local starts the service at the first request and hands the same port to later tests,
// so one service is shared by the whole binary.
int Port() {
  static int port = StartServer();
  return port;
}

// The tests share one service but not their files: each has its own scratch folder, which Post
// names in the headers of every request.
class DesignFileEndpointTest : public ::testing::Test {
 protected:
  // Only the parent folder is created. pkg_ does not exist yet, which the checks for nothing
  // written rely on.
  void SetUp() override {
    zints_ = NewScratchDir() + "/";
    pkg_ = zints_ + "demo";
  }

  // Refused records and failed generations also arrive with HTTP status 200; the outcome is the
  // code in the body. Without an answer the result is a null json, and an unreadable body gives a
  // discarded value instead of an exception.
  json Post(const std::string& path, const std::string& body) {
    httplib::Client c("127.0.0.1", Port());
    c.set_read_timeout(60);
    // Joined, the two header values give pkg_, so the service writes where Read and Paths look.
    httplib::Headers headers = {{"X-Zints-Path", zints_}, {"X-Zint-Name", "demo"}};
    auto r = c.Post(path.c_str(), headers, body, "application/json");
    EXPECT_TRUE(r);
    if (!r) return json();
    EXPECT_EQ(r->status, 200);
    return json::parse(r->body, nullptr, false);
  }

  // The service reports full paths, hence the prefix. Starting from json::array makes an empty
  // list compare as [] and not as null.
  json Paths(const Strings& rels) const {
    json list = json::array();
    for (const auto& r : rels) list.push_back(pkg_ + "/" + r);
    return list;
  }

  // Compared with the whole reply, so an extra key fails the test, and rels must stand in the
  // order in which the service lists them.
  json Ok(const Strings& rels) const { return json{{"code", 0}, {"msg", "ok"}, {"data", {{"filePaths", Paths(rels)}}}}; }

  std::string Read(const std::string& rel) const { return ReadFile(pkg_ + "/" + rel); }

  std::string zints_;
  std::string pkg_;
};

TEST_F(DesignFileEndpointTest, ProjectMakesThePackageFolders) {
  const std::string body =
      R"({"projectName":"demo","projectDescription":"演示项目","repositoryPath":"github.com/acme/demo",)"
      R"("contactName":"张三","contactEmail":"zs@acme.com","isLoadDefaultAttributes":true})";
  // The reply lists the written files only; the empty folders show up in the ListTree check below.
  EXPECT_EQ(Post("/zint-dsl/project", body), Ok({"attributes/common/count.yaml", "attributes/common/limit.yaml",
                                                  "attributes/common/offset.yaml", "project.yaml"}));
  EXPECT_EQ(Read("project.yaml"), kDemoProject);
  EXPECT_EQ(ListTree(pkg_), (Strings{"api", "api/http", "attributes", "attributes/common",
                                     "attributes/common/count.yaml", "attributes/common/limit.yaml",
                                     "attributes/common/offset.yaml", "project.yaml", "schemas", "services"}));
  // Again: nothing written, nothing listed.
  EXPECT_EQ(Post("/zint-dsl/project", body), Ok({}));
}

TEST_F(DesignFileEndpointTest, ProjectRecordDefaultsAreEmpty) {
  // Keys match without regard to case; no isLoadDefaultAttributes: no
  // attribute files; contactName is not required here.
  EXPECT_EQ(Post("/zint-dsl/project", R"({"PROJECTNAME":"shop","repositorypath":"r"})"), Ok({"project.yaml"}));
  // The folder follows the X-Zint-Name header, not the record: the project is named shop, yet its
  // file lies in demo. Absent fields leave a blank after the colon, which the comparison includes.
  EXPECT_EQ(Read("project.yaml"),
            "version: v1\nkind: Project\nmetadata:\n  name: shop\n  description: \n  version: 0.0.1\n"
            "  repository: r\n  contact:\n    name: \n    email: ");
}

TEST_F(DesignFileEndpointTest, ProjectFoldersAlsoWhenGenerationFails) {
  // The package folder is made by hand because WriteFile does not create parent folders.
  ASSERT_EQ(mkdir(pkg_.c_str(), 0755), 0);
  WriteFile(pkg_ + "/attributes", "a file where a folder is needed");
  // Loading the default attributes is what forces a write below attributes, where the plain file
  // is in the way.
  json reply = Post("/zint-dsl/project", R"({"projectName":"demo","repositoryPath":"r","isLoadDefaultAttributes":true})");
  // 500 marks a generation that failed, as against 501 for a record that is refused beforehand.
  EXPECT_EQ(reply["code"], 500);
  EXPECT_FALSE(reply.contains("data"));
  EXPECT_TRUE(IsDir(pkg_ + "/schemas"));
  EXPECT_TRUE(IsDir(pkg_ + "/services"));
  EXPECT_TRUE(IsDir(pkg_ + "/api/http"));
}

TEST_F(DesignFileEndpointTest, InvalidRecordsWriteNothing) {
  struct Case {
    const char* path;
    std::string body;
    std::string msg;
  };
  // Only the first problem is reported: an empty body lacks the repository path too, but the
  // message names ProjectName alone. A body that is not JSON and a number in place of a text count
  // as a missing value. The raw strings leave the escapes to JSON, so the service sees a
  // backslash, a NUL and a line break inside the names.
  const Case cases[] = {
      {"/zint-dsl/project", "", "ProjectName.Required.  ProjectName Can not be empty"},
      {"/zint-dsl/project", "not json", "ProjectName.Required.  ProjectName Can not be empty"},
      {"/zint-dsl/project", R"({"projectName":"demo"})", "RepositoryPath.Required.  RepositoryPath Can not be empty"},
      {"/zint-dsl/project", R"({"projectName":7,"repositoryPath":"r"})",
       "ProjectName.Required.  ProjectName Can not be empty"},
      {"/zint-dsl/project", R"({"projectName":"../demo","repositoryPath":"r"})",
       "ProjectName.FileName.  ProjectName must not contain \"/\""},
      {"/zint-dsl/attribute", R"({"attributeName":"a","folderName":".."})",
       "FolderName.FileName.  FolderName must not be \".\" or \"..\""},
      {"/zint-dsl/attribute", R"({"attributeName":"a\\b"})",
       "AttributeName.FileName.  AttributeName must not contain \"\\\""},
      {"/zint-dsl/schema", R"({"schemaName":"a\u0000b"})", "SchemaName.FileName.  SchemaName must not contain NUL"},
      {"/zint-dsl/service", R"({"serviceName":"user"})", "MethodName.Required.  MethodName Can not be empty"},
      {"/zint-dsl/service", R"({"serviceName":"a/b","methodName":"CURD"})",
       "ServiceName.FileName.  ServiceName must not contain \"/\""},
      {"/zint-dsl/service", R"({"serviceName":"u","methodName":"x\ny"})",
       "MethodName.FileName.  MethodName must not contain control characters"},
      {"/zint-dsl/api", R"({"apiName":"a"})", "ServiceName.Required.  ServiceName Can not be empty"},
      {"/zint-dsl/api", R"({"apiType":"http","apiName":"..","serviceName":"u"})",
       "ApiName.FileName.  ApiName must not be \".\" or \"..\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    EXPECT_EQ(Post(c.path, c.body), (json{{"code", 501}, {"msg", c.msg}}));
    // Not even the package folder may appear. The cases share one scratch folder, so a case that
    // wrote something would make the later ones fail here too.
    EXPECT_FALSE(Exists(pkg_));
  }
}

// The requests build up one package, so their order matters: what a reply lists depends on the
// files written by the earlier ones.
TEST_F(DesignFileEndpointTest, AttributeSchemaServiceAndApi) {
  EXPECT_EQ(Post("/zint-dsl/attribute", R"({"attributeName":"userId","attributeDescription":"用户标识",)"
                                        R"("attributeTypeKey":"primitive","attributeTypeValue":"string"})"),
            Ok({"attributes/userId.yaml"}));
  EXPECT_EQ(Read("attributes/userId.yaml"), AttributeText("userId", "用户标识", "primitive", "string"));

  EXPECT_EQ(Post("/zint-dsl/schema", R"({"schemaName":"user","schemaDescription":"用户",)"
                                     R"("attributeRefs":["userId"],"attributeNames":["nick"]})"),
            Ok({"schemas/user.yaml"}));
  // Refs come before names in the file, as Entries writes them.
  EXPECT_EQ(Read("schemas/user.yaml"), "version: v1\nkind: Schema\nmetadata:\n  name: user\n  description: 用户\n"
                                       "  attributes:\n" + Entries({"userId"}, {"nick"}));

  const std::string m = "services/user/methods/";
  EXPECT_EQ(Post("/zint-dsl/service", R"({"serviceName":"user","serviceDescription":"用户服务","methodName":"CURD",)"
                                      R"("methodDescription":"用户","payloadAttributeRefs":["tenant"],)"
                                      R"("payloadAttributeNames":["note"],"resultAttributeRefs":["owner"],)"
                                      R"("resultAttributeNames":["label"]})"),
            Ok({m + "createUser.yaml", m + "getUser.yaml", m + "listUser.yaml", m + "removeUser.yaml",
                m + "updateUser.yaml", "services/user/service.yaml"}));
  // The record describes the methods as 用户; the generator puts the verb in front for each base
  // method, which gives 创建用户 here.
  EXPECT_EQ(Read(m + "createUser.yaml"), kCreateUser);
  // methodType absent: "command".
  EXPECT_EQ(Post("/zint-dsl/service", R"({"serviceName":"user","methodName":"find"})"), Ok({m + "find.yaml"}));
  // The CURD request already wrote service.yaml, so the reply above lists the method file alone.
  EXPECT_EQ(Read(m + "find.yaml"), MethodText("user", "find", "command", "", {}, {}, {}, {}));

  // No apiType in the record: no file, an empty list.
  EXPECT_EQ(Post("/zint-dsl/api", R"({"apiName":"user","serviceName":"user","isBaseCurd":true})"), Ok({}));
  // The same record with apiType http; the file is named after apiName, in the folder of the type.
  EXPECT_EQ(Post("/zint-dsl/api", R"({"apiType":"http","apiName":"user","serviceName":"user","isBaseCurd":true})"),
            Ok({"api/http/user.yaml"}));
  EXPECT_EQ(Read("api/http/user.yaml"), kUserHttpApiWithCurd);
}

TEST_F(DesignFileEndpointTest, OnlyPost) {
  httplib::Client c("127.0.0.1", Port());
  auto r = c.Get("/zint-dsl/project");
  // Has to stop the test when no answer came, because the next check dereferences r.
  ASSERT_TRUE(r);
  // The exact status is left open; what counts is that GET does not succeed and leaves no package
  // behind.
  EXPECT_NE(r->status, 200);
  EXPECT_FALSE(Exists(pkg_));
}

}  // namespace
}  // namespace quorvel::maubrey
