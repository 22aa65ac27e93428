// Design shapes whose Go output would not compile, through the built
// program: each is either refused before anything is written (exit status
// 1, the message naming the element and what it lacks, the output folder
// untouched), on the command line and on the web route alike, or generated
// in a form that compiles. Shapes that need nothing of what was refused
// before (the project repository of a value object) are accepted.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;

std::string Item(const std::string& name, const std::string& kind, const std::string& type) {
  return "    - name: " + name + "\n      type:\n        " + kind + ": " + type + "\n";
}
std::string Text(const std::string& name) { return Item(name, "primitive", "string"); }

std::string Schema(const std::string& name, const std::string& items) {
  return "version: v1\nkind: Schema\nmetadata:\n  name: " + name + "\n  attributes:\n" + items;
}

std::string Method(const std::string& name, const std::string& type, const std::string& payload) {
  return "version: v1\nkind: Method\nmetadata:\n  name: " + name + "\n  type: " + type +
         "\n  description: 方法\n  payload:\n" + payload;
}

std::string Service(const std::string& name) {
  return "version: v1\nkind: Service\nmetadata:\n  name: " + name + "\n  description: 服务\n";
}

std::string Api(const std::string& service, const std::vector<std::string>& methods) {
  std::string out = "version: v1\nkind: HttpApi\nmetadata:\n  service: " + service + "\n  path: /" + service +
                    "\n  endpoints:\n";
  for (size_t i = 0; i < methods.size(); ++i) {
    out += "    - method: " + methods[i] + "\n      route:\n        post: /m" + std::to_string(i) + "\n";
  }
  return out;
}

// The package "shapes": the entity user (with an address), its service
// with a creation and a get, and the schema noid without an id. Every case
// adds or replaces files of its own.
void WriteShapes(const TempDir& dir, const std::map<std::string, std::string>& extra) {
  WriteDesignPackage(dir.path(), "shapes", "shapes");
  dir.Write("shapes/schemas/Address.yaml", Schema("Address", Text("city") + Text("zip_code")));
  dir.Write("shapes/schemas/user.yaml", Schema("user", Item("id", "primitive", "int64") + Text("userId") +
                                                           Text("name") + Item("address", "schema", "Address")));
  dir.Write("shapes/schemas/noid.yaml", Schema("noid", Text("name")));
  dir.Write("shapes/services/user/service.yaml", Service("user"));
  dir.Write("shapes/services/user/methods/createUser.yaml",
            Method("createUser", "command", Text("name") + Item("address", "schema", "Address")));
  dir.Write("shapes/services/user/methods/getUser.yaml", Method("getUser", "query", Text("userId")));
  for (const auto& [path, text] : extra) dir.Write("shapes/" + path, text);
}

struct Case {
  std::string label;
  std::map<std::string, std::string> files;
  std::vector<std::string> args;  // after the design flags
  std::string message;            // empty: accepted
};

std::vector<std::string> DesignArgs(const TempDir& design, const TempDir& out, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"gen", "-e", design.path() + "/", "-n", "shapes", "-c", out.path() + "/"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir design, out;
    WriteShapes(design, c.files);
    RunResult r = RunQuorvel(DesignArgs(design, out, c.args));
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_FALSE(ListFiles(out.path()).empty());
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.message);
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(ListFiles(out.path()).empty());
    }
  }
}

const std::vector<std::string> kService = {"service", "--sn", "user", "--pn", "domain"};

TEST(DesignShapes, ServiceMethodsNeedWhatTheirBodiesUse) {
  RunCases({
      {"get without the identifier",
       {{"services/user/methods/getUser.yaml", Method("getUser", "query", Text("name"))}},
       kService,
       "方法\"getUser\"的payload缺少字段: \"userId\""},
      {"remove without the identifier",
       {{"services/user/methods/removeUser.yaml", Method("removeUser", "command", Text("id"))}},
       kService,
       "方法\"removeUser\"的payload缺少字段: \"userId\""},
      // The identifier may come from a schema child, as the record holds it.
      {"update with the identifier inside a schema child",
       {{"schemas/Key.yaml", Schema("Key", Text("userId"))},
        {"services/user/methods/updateUser.yaml", Method("updateUser", "command", Item("key", "schema", "Key"))}},
       kService,
       ""},
      {"create with a field the entity lacks",
       {{"services/user/methods/createUser.yaml", Method("createUser", "command", Text("name") + Text("nickname"))}},
       kService,
       "实体\"user\"缺少方法\"createUser\"的payload字段: \"nickname\""},
      {"create with a field of another type",
       {{"services/user/methods/createUser.yaml",
         Method("createUser", "command", Item("name", "primitive", "int"))}},
       kService,
       "方法\"createUser\"的payload字段不能用作实体\"user\"的字段(类型不同): \"name\""},
      // A query named like a creation copies no field.
      {"create of the type query", {{"services/user/methods/createUser.yaml", Method("createUser", "query", Text("nickname"))}},
       kService, ""},
      {"a type written Command",
       {{"services/user/methods/syncUser.yaml", Method("syncUser", "Command", Text("name"))}},
       kService,
       "方法\"syncUser\"的类型不能用作方法类型(command或query): \"Command\""},
      {"a type event",
       {{"services/user/methods/audit.yaml", Method("audit", "event", Text("name"))}},
       kService,
       "方法\"audit\"的类型不能用作方法类型(command或query): \"event\""},
      {"conventional names without a schema named like the service",
       {{"services/account/service.yaml", Service("account")},
        {"services/account/methods/createAccount.yaml", Method("createAccount", "command", Text("owner"))}},
       {"service", "--sn", "account", "--pn", "domain"},
       "方法\"createAccount\"缺少与服务同名的schema: \"account\""},
      // Methods that select no pattern need no schema.
      {"other names without a schema",
       {{"services/ledger/service.yaml", Service("ledger")},
        {"services/ledger/methods/post.yaml", Method("post", "command", Text("owner"))}},
       {"service", "--sn", "ledger", "--pn", "domain"},
       ""},
  });
}

TEST(DesignShapes, NamesOfOneGoFormCollide) {
  const std::map<std::string, std::string> twins = {
      {"services/ledger/service.yaml", Service("ledger")},
      {"services/ledger/methods/openAccount.yaml", Method("openAccount", "command", Text("owner"))},
      {"services/ledger/methods/OpenAccount.yaml", Method("OpenAccount", "command", Text("owner"))},
      {"api/http/ledger.yaml", Api("ledger", {"openAccount", "OpenAccount"})}};
  std::map<std::string, std::string> files = {
      {"services/ledger/service.yaml", Service("ledger")},
      {"services/ledger/methods/closeID.yaml", Method("closeID", "command", Text("owner"))},
      {"services/ledger/methods/closeid.yaml", Method("closeid", "command", Text("owner"))},
      {"api/http/ledger.yaml", Api("ledger", {"closeID", "closeid"})}};
  RunCases({
      {"service methods of one Go name", twins, {"service", "--sn", "ledger", "--pn", "domain"},
       "方法名称\"OpenAccount\"和\"openAccount\"不能用作同一个Go标识符: \"OpenAccount\""},
      // Endpoints in the HTTP API's order, methods in their files'.
      {"endpoints of one Go name", twins, {"http", "--rn", "ledger", "--sfn", "domain"},
       "方法名称\"openAccount\"和\"OpenAccount\"不能用作同一个Go标识符: \"OpenAccount\""},
      {"service methods of one file name", files, {"service", "--sn", "ledger", "--pn", "domain"},
       "方法名称\"closeID\"和\"closeid\"不能用作同一个文件名: \"closeid\""},
      {"an endpoint bound to an event",
       {{"services/user/methods/audit.yaml", Method("audit", "event", Text("name"))},
        {"api/http/user.yaml", Api("user", {"getUser", "audit"})}},
       {"http", "--rn", "user", "--sfn", "domain"},
       "方法\"audit\"的类型不能用作方法类型(command或query): \"event\""},
  });
}

TEST(DesignShapes, EntitiesNeedAnIdAndABeegoModelNoListOfSchemas) {
  const std::map<std::string, std::string> lines = {
      {"schemas/order.yaml", Schema("order", Item("id", "primitive", "int64") + Item("lines", "array", "Address"))}};
  const std::map<std::string, std::string> nested = {
      {"schemas/Box.yaml", Schema("Box", Item("lines", "array", "Address"))},
      {"schemas/order.yaml", Schema("order", Item("id", "primitive", "int64") + Item("box", "schema", "Box"))}};
  RunCases({
      {"an entity without id", {}, {"domain", "--mn", "noid", "--mt", "entity"}, "实体\"noid\"缺少字段: \"id\""},
      {"a value object without id", {}, {"domain", "--mn", "noid", "--mt", "valueObject"}, ""},
      {"a list of a schema in a beego model", lines, {"domain", "--mn", "order", "--mt", "entity", "--pf", "beego"},
       "字段名称不能用作beego模型的字段(schema数组): \"lines\""},
      {"a list of a schema nested in a beego model", nested,
       {"domain", "--mn", "order", "--mt", "entity", "--pf", "beego"},
       "字段名称不能用作beego模型的字段(schema数组): \"lines\""},
      {"a list of a schema in an entity without persistence", lines, {"domain", "--mn", "order", "--mt", "entity"},
       ""},
  });
}

// Only an entity's repository imports the project's packages.
TEST(DesignShapes, OnlyRepositoriesNeedTheProjectRepository) {
  const std::map<std::string, std::string> bad = {
      {"project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: shapes\n  repository: 'not a module'\n"}};
  const std::string refused = "项目仓库路径不能用作Go模块路径: \"not a module\"";
  RunCases({
      {"value object", bad, {"domain", "--mn", "Address", "--mt", "valueObject"}, ""},
      {"entity without persistence", bad, {"domain", "--mn", "user", "--mt", "entity"}, ""},
      {"domain service", bad, {"domain", "--mn", "audit", "--mt", "domainService"}, ""},
      {"entity with beego", bad, {"domain", "--mn", "user", "--mt", "entity", "--pf", "beego"}, refused},
      {"entity with pg", bad, {"domain", "--mn", "user", "--mt", "entity", "--pf", "pg"}, refused},
      {"service", bad, kService, refused},
  });
}

TEST(DesignShapes, FileNamesTheGoToolBuildsEverywhere) {
  std::vector<Case> cases;
  const std::string target = "領域模型名称不能用作文件名";
  struct Name {
    std::string name, kind;
  } names[] = {
      // Refused or ignored by the Go tool.
      {"$x", ""}, {"%x", ""}, {"{x", ""}, {"-x", ""}, {"@x", ""}, {"_x", ""}, {".x", ""},
      // Refused by Windows.
      {"a:b", ""}, {"a<b", ""}, {"a>b", ""}, {"a|b", ""}, {"a?b", ""}, {"a*b", ""}, {"con", ""}, {"Nul", ""},
      {"lpt1", ""},
      // Built only on one target, or only in tests.
      {"robotArm", "(只会在arm上编译)"}, {"ClientAndroid", "(只会在android上编译)"}, {"userTest", "(只会在测试时编译)"},
      // Names the Go tool takes as they are.
      {"x", "ok"}, {"über", "ok"}, {"console", "ok"}, {"armRobot", "ok"}, {"v1.linux", "ok"},
  };
  for (const Name& n : names) {
    cases.push_back({n.name, {}, {"domain", "--mn", n.name, "--mt", "domainService"},
                     n.kind == "ok" ? "" : target + n.kind + ": " + "\"" + n.name + "\""});
  }
  RunCases(cases);
}

// The create body sets every direct child of the payload; a schema child is
// made from the record's flattened fields, at every depth.
TEST(DesignShapes, CreationCarriesSchemaChildren) {
  struct Creation {
    std::map<std::string, std::string> files;
    std::string body;
  } cases[] = {
      {{},
       "\tnewUser := &domain.User{\n\t\tName:    createUserCommand.Name,\n"
       "\t\tAddress: &domain.Address{City: createUserCommand.City, ZipCode: createUserCommand.ZipCode},\n\t}\n"},
      {{{"schemas/Geo.yaml", Schema("Geo", Item("lat", "primitive", "float64"))},
        {"schemas/Address.yaml", Schema("Address", Text("city") + Item("geo", "schema", "Geo"))}},
       "\tnewUser := &domain.User{\n\t\tName:    createUserCommand.Name,\n"
       "\t\tAddress: &domain.Address{City: createUserCommand.City, Geo: &domain.Geo{Lat: createUserCommand.Lat}},\n"
       "\t}\n"},
  };
  for (const Creation& c : cases) {
    SCOPED_TRACE(c.body);
    TempDir design, out;
    WriteShapes(design, c.files);
    RunResult r = RunQuorvel(DesignArgs(design, out, kService));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string source = ReadFile(out.path() + "/shapes/pkg/application/domain/service/user.go");
    EXPECT_NE(source.find(c.body), std::string::npos) << source;
  }
}

// The web route refuses with the command line's message and writes
// nothing.
TEST(DesignShapes, WebRoutesRefuseAlike) {
  HttpProgram program;
  ASSERT_NE(program.port(), 0);
  httplib::Client client("127.0.0.1", program.port());
  client.set_read_timeout(60);
  struct WebCase {
    std::map<std::string, std::string> files;
    std::string route;
    nlohmann::json request;
    std::string message;
  } cases[] = {
      {{{"services/user/methods/getUser.yaml", Method("getUser", "query", Text("name"))}},
       "/sorvane/service",
       {{"serviceName", "user"}, {"parentModuleName", "domain"}},
       "方法\"getUser\"的payload缺少字段: \"userId\""},
      {{},
       "/sorvane/domain",
       {{"modelName", "robotArm"}, {"modelType", "domainService"}},
       "領域模型名称不能用作文件名(只会在arm上编译): \"robotArm\""},
      {{}, "/sorvane/domain", {{"modelName", "noid"}, {"modelType", "entity"}}, "实体\"noid\"缺少字段: \"id\""},
  };
  for (const WebCase& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir design, out;
    WriteShapes(design, c.files);
    httplib::Headers h = {{"X-Zints-Path", design.path() + "/"}, {"X-Code-Path", out.path() + "/"},
                          {"X-Zint-Name", "shapes"}};
    auto res = client.Post(c.route, h, c.request.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto body = nlohmann::json::parse(res->body, nullptr, false);
    EXPECT_EQ(body["code"], 500) << res->body;
    EXPECT_EQ(body["msg"], c.message) << res->body;
    EXPECT_TRUE(ListFiles(out.path()).empty());
  }
}

}  // namespace
}  // namespace quorvel::sorvane::testing
