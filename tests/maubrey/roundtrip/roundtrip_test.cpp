// What the system's own design reader makes of packages that the design-file
// generators write: a package built only from generated files reads, and
// the generated files that the reader refuses are refused for the reasons
// the format gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "codegen/naming.h"
#include "dsl/engine/engine.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/root.h"
#include "dsl/parser/http_api_parser.h"
#include "dsl/parser/project_parser.h"
#include "dsl/parser/schema_parser.h"
#include "dsl/parser/service_parser.h"
#include "maubrey/codegen/generate.h"
#include "maubrey/support/package_dir.h"
#include "platform/config/settings.h"

namespace quorvel::maubrey {
namespace {

using quorvel::codegen::Options;
using namespace quorvel::maubrey::testing;
using Strings = std::vector<std::string>;

// Engine, naming tables and design model are process-wide, so the work sits in the initialiser of
// a static local: the first SetUp runs it, and later calls, including the repeated ones in
// WhatTheReaderRefuses, skip it.
void SetUpEngineOnce() {
  static const bool done = [] {
    dsl::engine::Reset();
    quorvel::codegen::InitNamingTables();
    dsl::expr::InitDesignModel();
    (void)dsl::engine::RegisterRoot(&dsl::expr::Root());
    // The engine takes ownership of each parser through the unique_ptr, so the fixture keeps no
    // handle to them.
    dsl::engine::RegisterParser(std::make_unique<dsl::parser::ProjectParser>());
    dsl::engine::RegisterParser(std::make_unique<dsl::parser::SchemaParser>());
    dsl::engine::RegisterParser(std::make_unique<dsl::parser::ServiceParser>());
    dsl::engine::RegisterParser(std::make_unique<dsl::parser::HttpApiParser>());
    return true;
  }();
  (void)done;
}

// Each test writes the package shop into a new scratch folder through Gen, then has the engine
// read it back through Read. Generation works on pkg_, while reading goes by the process-wide
// settings, so SetUp must keep the two in step.
class RoundTripTest : public ::testing::Test {
 protected:
  // May run more than once within a test: each call makes a new folder and points the members and
  // the settings at it, so files of an earlier package stay out of the next read.
  void SetUp() override {
    SetUpEngineOnce();
    zints_ = NewScratchDir() + "/";
    pkg_ = zints_ + "shop";
    // RunDSL takes no path, so these two settings are what lead it to the package; put together
    // they must give pkg_.
    platform::config::Settings().Set("zintsPath", zints_);
    platform::config::Settings().Set("zintName", "shop");
  }

  // A failed ASSERT_TRUE returns from Gen only: the test is marked as failed, but the caller still
  // goes on to its next step.
  void Gen(const std::string& word, const Options& options) {
    auto r = codegen::Generate(pkg_, word, options);
    ASSERT_TRUE(r.ok()) << r.error().message;
  }

  // A package of generated files only: the project named project, the
  // default attributes, the id attribute, the user schema, the five base
  // methods and the HTTP API with its base endpoints.
  void GenerateShop(const std::string& projectName = "project") {
    Gen("project", {{"projectName", projectName}, {"projectDescription", std::string("商店")},
                    {"repositoryPath", std::string("github.com/acme/shop")}, {"contactName", std::string("张三")},
                    {"contactEmail", std::string("zs@acme.com")}, {"isLoadDefaultAttributes", true}});
    // The base methods refer to an attribute named after their service plus Id, here userId, and
    // the schema below refers to it as well. The orderId case in WhatTheReaderRefuses shows the
    // read failing without such a file.
    Gen("attribute", {{"attributeName", std::string("userId")}, {"attributeDescription", std::string("用户标识")},
                      {"attributeTypeKey", std::string("primitive")}, {"attributeTypeValue", std::string("string")}});
    // The schema has to carry the service's name, because the result of each generated method
    // points at it.
    Gen("schema", {{"schemaName", std::string("user")}, {"schemaDescription", std::string("用户")},
                   {"attributeRefs", Strings{"userId"}}, {"attributeNames", Strings{"nick"}}});
    // CURD is not a method name: it makes the generator write createUser, getUser, listUser,
    // removeUser and updateUser.
    Gen("service", {{"serviceName", std::string("user")}, {"serviceDescription", std::string("用户服务")},
                    {"methodName", std::string("CURD")}, {"methodDescription", std::string("用户")},
                    {"payloadAttributeNames", Strings{"nick"}}});
    Gen("api", {{"apiType", std::string("http")}, {"apiName", std::string("user")},
                {"serviceName", std::string("user")}, {"isBaseCurd", true}});
  }

  // Folds the outcome into one text, empty on success and otherwise the reader's message, so that
  // a failed comparison prints the reason.
  std::string Read() {
    auto s = dsl::engine::RunDSL();
    return s.ok() ? "" : s.error().message;
  }

  std::string zints_;
  std::string pkg_;
};

// Keeps the order of the object's attributes. A type that is not an object gives an empty list
// too, so an empty result does not tell the two apart.
Strings ChildNames(dsl::engine::DataType* t) {
  Strings names;
  if (auto* o = dsl::expr::AsObject(t)) {
    for (const auto& c : *o) names.push_back(c.Name);
  }
  return names;
}

TEST_F(RoundTripTest, GeneratedPackageReads) {
  GenerateShop();
  // Has to be an ASSERT: the lookups below dereference parts of the design that a failed read may
  // not have filled.
  ASSERT_EQ(Read(), "");
  auto& root = dsl::expr::Root();
  ASSERT_NE(root.Project, nullptr);
  EXPECT_EQ(root.Project->Name, "project");
  // GenerateShop gives no version; this one is supplied by the project generator.
  EXPECT_EQ(root.Project->Version, "0.0.1");
  // Attributes from attributeRefs come before those from attributeNames, hence userId and then
  // nick.
  EXPECT_EQ(ChildNames(root.Schema("user")), (Strings{"userId", "nick"}));
  dsl::expr::ServiceExpr* user = root.Service("user");
  ASSERT_NE(user, nullptr);
  Strings methods;
  for (auto* m : user->Methods) methods.push_back(m->Name + ":" + m->Type);
  // Compared by position, so the order in which the reader delivers the methods matters too. Only
  // get and list are queries.
  EXPECT_EQ(methods, (Strings{"createUser:command", "getUser:query", "listUser:query", "removeUser:command",
                              "updateUser:command"}));
  // GenerateShop passes nick alone as payload; the generator puts offset and limit in front of it
  // for the list method.
  EXPECT_EQ(ChildNames(user->Method("listUser")->Payload->Type), (Strings{"offset", "limit", "nick"}));
  EXPECT_EQ(ChildNames(user->Method("listUser")->Result->Type), (Strings{"count", "user"}));
}

// Values that YAML would read as another kind of value or as more structure
// are quoted, so the reader sees the text as given.
TEST_F(RoundTripTest, QuotedValuesReadAsGiven) {
  GenerateShop();
  // Plain YAML 1.1 reads yes as a boolean, and the colon and blank in the description would start
  // a mapping.
  Gen("attribute", {{"attributeName", std::string("yes")}, {"attributeDescription", std::string("on: off")},
                    {"attributeTypeKey", std::string("primitive")}, {"attributeTypeValue", std::string("int")}});
  // Unquoted, the blank and # would begin a comment and the second line would look like another
  // name key; null and 1.0 would become a null and a number.
  Gen("schema", {{"schemaName", std::string("flags")}, {"schemaDescription", std::string("a #b\nname: other")},
                 {"attributeRefs", Strings{"yes"}}, {"attributeNames", Strings{"null", "1.0"}}});
  ASSERT_EQ(Read(), "");
  auto* flags = dsl::expr::Root().Schema("flags");
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(flags->Attribute()->Description, "a #b\nname: other");
  EXPECT_EQ(ChildNames(flags), (Strings{"yes", "null", "1.0"}));
  // Looked up through the schema, so this checks that the text also survives the way from the
  // attribute file through the ref.
  EXPECT_EQ(dsl::expr::AsObject(flags)->Attribute("yes")->Description, "on: off");
}

// The barest files the generators write read back: a project of any name, a
// method without payload items or description, an HTTP API without
// endpoints.
TEST_F(RoundTripTest, BareGeneratedFilesRead) {
  GenerateShop("shop");
  // Added to the service user, whose schema already exists, so the result of ping can be resolved.
  Gen("service", {{"serviceName", std::string("user")}, {"methodName", std::string("ping")}});
  Gen("api", {{"apiType", std::string("http")}, {"apiName", std::string("bare")},
              {"serviceName", std::string("user")}});
  ASSERT_EQ(Read(), "");
  auto& root = dsl::expr::Root();
  EXPECT_EQ(root.Project->Name, "shop");
  dsl::expr::MethodExpr* ping = root.Service("user")->Method("ping");
  ASSERT_NE(ping, nullptr);
  EXPECT_EQ(ping->Description, "");
  // No method type was given, so the default, command, is what comes back.
  EXPECT_EQ(ping->Type, "command");
  EXPECT_EQ(ChildNames(ping->Payload->Type), Strings{});
  // The result is never empty: even a method without result items returns the schema of its
  // service.
  EXPECT_EQ(ChildNames(ping->Result->Type), Strings{"user"});
  auto* bare = root.API->HTTP->Service("bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->HTTPEndpoints.empty());
  // The path is built from the service name user, not from the API name bare.
  EXPECT_EQ(bare->Paths, Strings{"/users"});
}

// Generated files that the reader refuses until the package author adds to
// them, and why.
TEST_F(RoundTripTest, WhatTheReaderRefuses) {
  // The why text labels a failing case, generate builds its package, and message must equal the
  // reader's whole error text.
  struct Case {
    const char* why;
    std::function<void()> generate;
    std::string message;
  };
  const Case cases[] = {
      {"the base methods refer to the attribute orderId that nothing writes",
       [&] {
         GenerateShop();
         // With the schema order in place the read gets past the result schema, so the missing
         // orderId is what stops it.
         Gen("schema", {{"schemaName", std::string("order")}});
         Gen("service", {{"serviceName", std::string("order")}, {"methodName", std::string("CURD")},
                         {"payloadAttributeNames", Strings{"code"}}});
       },
       "某个attribute缺少一个必要的name属性"},
      {"every method result names the schema of the service's name",
       [&] {
         GenerateShop();
         Gen("service", {{"serviceName", std::string("audit")}, {"methodName", std::string("log")},
                         {"payloadAttributeNames", Strings{"line"}}});
       },
       "未定义的schema描述: audit"},
      {"an attribute type key other than primitive, array or schema",
       [&] {
         // Generation accepts the key map without complaint; it is only the read that refuses it.
         GenerateShop();
         Gen("attribute", {{"attributeName", std::string("tags")}, {"attributeTypeKey", std::string("map")},
                           {"attributeTypeValue", std::string("string")}});
         // The message names the schema as well as the attribute, so the case needs a schema that
         // refers to tags.
         Gen("schema", {{"schemaName", std::string("tagged")}, {"attributeRefs", Strings{"tags"}}});
       },
       "Schema:tagged Error:attribute(tags)的type字段必须定义primitive、array或schema其中之一"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Moves each case into an empty folder. Otherwise the order files of the first case would
    // still lack orderId when the second case is read.
    SetUp();
    c.generate();
    EXPECT_EQ(Read(), c.message);
  }
}

}  // namespace
}  // namespace quorvel::maubrey
