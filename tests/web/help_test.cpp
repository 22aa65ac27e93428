// The help endpoints over real HTTP, on design packages written by the
// tests.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::Client;
using testing::ParseJson;
using testing::TempDir;

// An empty argument leaves its header out of the request, which is different from sending it with
// an empty value. The result also carries transport errors, so callers assert it before they read
// the status or body.
httplib::Result Get(const std::string& path, const std::string& zintsPath, const std::string& zintName) {
  httplib::Headers h;
  if (!zintsPath.empty()) h.emplace("X-Zints-Path", zintsPath);
  if (!zintName.empty()) h.emplace("X-Zint-Name", zintName);
  return Client().Get(path, h);
}

// Replies are compared as exact text, so a change in the order of a list or of the JSON keys fails
// here, as does any added or missing entry.
TEST(ConstantHelp, ListsInOrder) {
  struct Case {
    const char* path;
    const char* reply;
  };
  const Case cases[] = {
      {"/help/attribute/primitive-types",
       R"({"code":0,"data":{"primitiveTypes":["boolean","int","int32","int64","uint","uint32","uint64",)"
       R"("float32","float64","string","datetime","bytes","any"]},"msg":"ok"})"},
      {"/help/domain/types", R"({"code":0,"data":{"domainTypes":["entity","valueObject","domainService"]},"msg":"ok"})"},
      {"/help/web-frameworks", R"({"code":0,"data":{"webFrameworks":["beego"]},"msg":"ok"})"},
      {"/help/persistent-frameworks", R"({"code":0,"data":{"persistentFrameworks":["pg","beego"]},"msg":"ok"})"},
      {"/help/mom-frameworks", R"({"code":0,"data":{"momFrameworks":["sarama"]},"msg":"ok"})"},
      {"/help/attribute/types", R"({"code":0,"data":{"attributeTypes":["primitive","array","schema"]},"msg":"ok"})"},
      {"/help/deploy-ways", R"({"code":0,"data":{"deployWays":["k8s"]},"msg":"ok"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The same whatever headers come with the request.
    for (const char* name : {"", "no-such-package"}) {
      // The empty name sends X-Zints-Path alone, and the other name points at a package that does
      // not exist, so a handler that depended on the package folder could not give the constant
      // reply.
      auto r = Get(c.path, "/nowhere/", name);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 200);
      EXPECT_EQ(r->body, c.reply);
    }
  }
}

// A package "shop" under a fresh folder.
class DslHelp : public ::testing::Test {
 protected:
  // Runs before each test on a fresh folder, so permissions changed by one test do not reach the
  // next. The tree mixes entries to list with entries to skip: folders among the yaml files, and
  // readme.md among the service folders. Names are cut at the first dot, so currency.v2.yaml is
  // listed as currency and .keep as an empty name.
  void SetUp() override {
    dir_.Write("shop/project.yaml");
    dir_.Write("shop/attributes/id.yaml");
    dir_.Write("shop/attributes/name.yaml");
    dir_.Write("shop/attributes/common/count.yaml");
    dir_.Write("shop/attributes/money/amount.yaml");
    dir_.Write("shop/attributes/money/currency.v2.yaml");
    dir_.Mkdir("shop/attributes/money/deeper");
    dir_.Mkdir("shop/attributes/empty");
    dir_.Write("shop/schemas/user.old.yaml");
    dir_.Write("shop/schemas/Order.yaml");
    dir_.Write("shop/schemas/.keep");
    dir_.Mkdir("shop/schemas/sub");
    dir_.Write("shop/services/user/service.yaml");
    dir_.Write("shop/services/user/methods/create.yaml");
    dir_.Write("shop/services/user/methods/get.yaml");
    dir_.Mkdir("shop/services/user/methods/folder");
    dir_.Mkdir("shop/services/order");
    dir_.Write("shop/services/readme.md");
    dir_.Write("shop/api/http/user.yaml");
    dir_.Write("shop/api/http/order.yaml");
    // Bait for the service name checks: services/../outside/methods leads here, so a name of
    // ../outside would list "secret" if it were joined to the path unchecked.
    dir_.Write("shop/outside/methods/secret.yaml");
  }
  // The trailing slash matters, because the failure texts show path, package name and "/schemas"
  // joined as plain text.
  std::string Root() const { return dir_.path() + "/"; }

  TempDir dir_;
};

// Attribute groups come in name order, and the files lying directly in attributes follow last
// under the name "common". A real folder called common therefore gives a second group of that
// name: first count, then id and name. Upper case sorts before lower case, so Order precedes user.
TEST_F(DslHelp, ListsThePackage) {
  struct Case {
    const char* path;
    const char* reply;
  };
  const Case cases[] = {
      {"/help/attributes",
       R"({"code":0,"data":{"attributes":[)"
       R"({"attributeNames":["count"],"groupName":"common"},)"
       R"({"attributeNames":[],"groupName":"empty"},)"
       R"({"attributeNames":["amount","currency"],"groupName":"money"},)"
       R"({"attributeNames":["id","name"],"groupName":"common"}]},"msg":"ok"})"},
      {"/help/schemas", R"({"code":0,"data":{"schemas":["","Order","user"]},"msg":"ok"})"},
      {"/help/services", R"({"code":0,"data":{"services":["order","user"]},"msg":"ok"})"},
      {"/help/service/methods?serviceName=user", R"({"code":0,"data":{"methods":["create","get"]},"msg":"ok"})"},
      {"/help/api/http/routers", R"({"code":0,"data":{"routers":["order","user"]},"msg":"ok"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = Get(c.path, Root(), "shop");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, c.reply);
  }
}

// Empty results must be [] and not null or an error. The closing "common" group appears even when
// no file lies directly in attributes.
TEST_F(DslHelp, EmptyFoldersGiveEmptyLists) {
  dir_.Mkdir("bare/attributes/only-folder");
  dir_.Mkdir("bare/schemas");
  dir_.Mkdir("bare/services/s/methods");
  dir_.Mkdir("bare/api/http");
  struct Case {
    const char* path;
    const char* reply;
  };
  const Case cases[] = {
      {"/help/attributes",
       R"({"code":0,"data":{"attributes":[{"attributeNames":[],"groupName":"only-folder"},)"
       R"({"attributeNames":[],"groupName":"common"}]},"msg":"ok"})"},
      {"/help/schemas", R"({"code":0,"data":{"schemas":[]},"msg":"ok"})"},
      {"/help/service/methods?serviceName=s", R"({"code":0,"data":{"methods":[]},"msg":"ok"})"},
      {"/help/api/http/routers", R"({"code":0,"data":{"routers":[]},"msg":"ok"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = Get(c.path, Root(), "bare");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, c.reply);
  }
}

// Failures keep HTTP status 200 and report through code: 500 when a folder cannot be opened, 501
// when the service name is refused. Space and tab count as blank. %2F is decoded before the check,
// so user%2F..%2F..%2Foutside is refused like a plain path.
TEST_F(DslHelp, FailuresUseTheEnvelope) {
  struct Case {
    const char* name;
    const char* path;
    std::string zintName;
    std::string reply;
  };
  const std::string missing = Root() + "nopkg";
  const Case cases[] = {
      {"missing package", "/help/schemas", "nopkg",
       R"({"code":500,"msg":"open )" + missing + R"(/schemas: no such file or directory"})"},
      {"missing attributes", "/help/attributes", "nopkg",
       R"({"code":500,"msg":"open )" + missing + R"(/attributes: no such file or directory"})"},
      {"missing services", "/help/services", "nopkg",
       R"({"code":500,"msg":"open )" + missing + R"(/services: no such file or directory"})"},
      {"missing api", "/help/api/http/routers", "nopkg",
       R"({"code":500,"msg":"open )" + missing + R"(/api/http: no such file or directory"})"},
      {"service without methods", "/help/service/methods?serviceName=order", "shop",
       R"({"code":500,"msg":"open )" + Root() + R"(shop/services/order/methods: no such file or directory"})"},
      {"no service name", "/help/service/methods", "shop",
       R"({"code":501,"msg":"ServiceName.Required.  ServiceName Can not be empty"})"},
      {"blank service name", "/help/service/methods?serviceName=%20%09", "shop",
       R"({"code":501,"msg":"ServiceName.Required.  ServiceName Can not be empty"})"},
      {"service name leaving the package", "/help/service/methods?serviceName=../outside", "shop",
       R"({"code":501,"msg":"ServiceName.Folder.  ServiceName must name one folder of services"})"},
      {"service name that is a path", "/help/service/methods?serviceName=user%2F..%2F..%2Foutside", "shop",
       R"({"code":501,"msg":"ServiceName.Folder.  ServiceName must name one folder of services"})"},
      {"service name ..", "/help/service/methods?serviceName=..", "shop",
       R"({"code":501,"msg":"ServiceName.Folder.  ServiceName must name one folder of services"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Get(c.path, Root(), c.zintName);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, c.reply);
  }
}

// Runs as an unprivileged user for its lifetime when the tests run as root,
// for whom folder permissions mean nothing. The effective user id is
// process-wide, so the server's workers read as that user too.
class AsUnprivilegedUser {
 public:
  // Does nothing when the tests already run as an ordinary user: geteuid() is not 0, seteuid is
  // not called and switched_ stays false.
  AsUnprivilegedUser() : switched_(geteuid() == 0 && seteuid(65534) == 0) {}
  ~AsUnprivilegedUser() {
    // Going back works because seteuid changes just the effective id and the process keeps root as
    // its real id. The restore also runs when a test leaves the scope early.
    if (switched_) (void)seteuid(0);
  }

 private:
  bool switched_;
};

// A group that cannot be read disappears from the reply altogether, which sets it apart from
// "empty", a readable group listed without names.
TEST_F(DslHelp, UnreadableAttributeGroupIsLeftOut) {
  // The unprivileged user must be able to pass through the temporary folder, or the request would
  // fail there and not at the group under test.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((Root() + "shop/attributes/money").c_str(), 0), 0);
  // Declared outside the block so that the reply outlives the switched user: the request runs as
  // that user, and the checks run after the id is restored.
  std::optional<httplib::Result> r;
  {
    AsUnprivilegedUser user;
    r.emplace(Get("/help/attributes", Root(), "shop"));
  }
  ASSERT_TRUE(*r);
  EXPECT_EQ((*r)->body,
            R"({"code":0,"data":{"attributes":[{"attributeNames":["count"],"groupName":"common"},)"
            R"({"attributeNames":[],"groupName":"empty"},{"attributeNames":["id","name"],"groupName":"common"}]},)"
            R"("msg":"ok"})");
}

// Unlike a single attribute group, the folder being listed cannot be left out, so losing access to
// it fails the whole request.
TEST_F(DslHelp, UnreadablePackageFolderIsAFailure) {
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((Root() + "shop/schemas").c_str(), 0), 0);
  std::optional<httplib::Result> r;
  {
    AsUnprivilegedUser user;
    r.emplace(Get("/help/schemas", Root(), "shop"));
  }
  ASSERT_TRUE(*r);
  EXPECT_EQ((*r)->body, R"({"code":500,"msg":"open )" + Root() + R"(shop/schemas: permission denied"})");
}

TEST_F(DslHelp, NamesNeedingEscapesAreEscaped) {
  dir_.Write("esc/schemas/a<b>&c.yaml");
  auto r = Get("/help/schemas", Root(), "esc");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, R"({"code":0,"data":{"schemas":["a\u003cb\u003e\u0026c"]},"msg":"ok"})");
}

// With both headers absent, path and name are empty and just "/schemas" remains. The expected text
// relies on the machine having no folder of that name at its root.
TEST_F(DslHelp, WithoutHeadersThePackageIsTheFileSystemRoot) {
  auto r = Get("/help/schemas", "", "");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, R"({"code":500,"msg":"open /schemas: no such file or directory"})");
}

}  // namespace
}  // namespace quorvel::web
