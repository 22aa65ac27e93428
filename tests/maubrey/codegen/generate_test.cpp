// The design-file module end to end through its driver: option maps in,
// design files on disk and sorted absolute paths out.
#include "maubrey/codegen/generate.h"

#include <gtest/gtest.h>

#include "codegen/file.h"
#include "codegen/naming.h"
#include "maubrey/support/expected.h"
#include "maubrey/support/package_dir.h"
#include "maubrey/support/start_up.h"

namespace quorvel::maubrey {
namespace {

using quorvel::codegen::Options;
using namespace quorvel::maubrey::testing;
using Strings = std::vector<std::string>;

// Fixture for runs of the driver against one package folder. GoogleTest builds a fresh fixture for
// each test, so files never carry over between tests, but all runs inside one test share pkg_ and
// see what the earlier runs wrote. The checks on second runs depend on that.
class DesignFilesTest : public ::testing::Test {
 protected:
  // Only forms the path of the package and does not create the folder. Later tests rely on this:
  // they check that a refused run leaves pkg_ absent and that an accepted one makes it.
  void SetUp() override {
    StartUpOnce();
    pkg_ = NewScratchDir() + "/zints/demo";
  }

  // Runs the driver and expects success.
  Strings Run(const std::string& word, const Options& options) {
    auto r = codegen::Generate(pkg_, word, options);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    // The generator registry outlives a single call, so a generator left behind would still be
    // there in the next run. It has to be empty again whenever the driver returns.
    EXPECT_EQ(quorvel::codegen::RegisteredGeneratorCount(), 0u);
    // A failed run gives the same empty list as a run with nothing to write. The check on ok()
    // above is what tells the two apart.
    return r.ok() ? *r : Strings{};
  }

  // Results are compared with these paths as text, so rel takes forward slashes and no leading
  // one.
  std::string Path(const std::string& rel) const { return pkg_ + "/" + rel; }
  std::string Read(const std::string& rel) const { return ReadFile(Path(rel)); }

  std::string pkg_;
};

// The kind of each value matters as well as its text: the flag goes in as a bool and the rest as
// std::string, since the driver throws on an option of the wrong kind. The values must stay in
// step with kDemoProject.
Options DemoProject(bool defaults) {
  return {{"projectName", std::string("demo")},
          {"projectDescription", std::string("演示项目")},
          {"repositoryPath", std::string("github.com/acme/demo")},
          {"contactName", std::string("张三")},
          {"contactEmail", std::string("zs@acme.com")},
          {"isLoadDefaultAttributes", defaults}};
}

TEST_F(DesignFilesTest, ProjectWithDefaultAttributes) {
  Strings paths = Run("project", DemoProject(true));
  // The lists are compared element by element, so expected paths must be written in sorted order:
  // "attributes/" comes before "project.yaml".
  EXPECT_EQ(paths, (Strings{Path("attributes/common/count.yaml"), Path("attributes/common/limit.yaml"),
                            Path("attributes/common/offset.yaml"), Path("project.yaml")}));
  EXPECT_EQ(Read("project.yaml"), kDemoProject);
  EXPECT_EQ(Read("attributes/common/count.yaml"), AttributeText("count", "匹配数目", "primitive", "int64"));
  EXPECT_EQ(Read("attributes/common/limit.yaml"), AttributeText("limit", "查询限制", "primitive", "int"));
  EXPECT_EQ(Read("attributes/common/offset.yaml"), AttributeText("offset", "查询偏离量", "primitive", "int"));

  // A second run writes and lists nothing and leaves the files as they are.
  WriteFile(Path("project.yaml"), "edited");
  EXPECT_EQ(Run("project", DemoProject(true)), Strings{});
  EXPECT_EQ(Read("project.yaml"), "edited");
}

TEST_F(DesignFilesTest, ProjectWithoutDefaultAttributesAndEmptyValues) {
  // The flag for default attributes is left out here, which has to act like false.
  Options o = {{"projectName", std::string("shop")}};
  EXPECT_EQ(Run("project", o), Strings{Path("project.yaml")});
  // A missing option keeps its key with nothing after the colon and space, so the trailing blanks
  // are part of the expected text. The file ends right after "email: " with no newline, and the
  // version is 0.0.1 although no option sets it.
  EXPECT_EQ(Read("project.yaml"),
            "version: v1\nkind: Project\nmetadata:\n  name: shop\n  description: \n  version: 0.0.1\n"
            "  repository: \n  contact:\n    name: \n    email: ");
  EXPECT_EQ(ListTree(pkg_), Strings{"project.yaml"});
}

TEST_F(DesignFilesTest, ExistingDefaultAttributeIsKept) {
  // Puts count.yaml in place before the project run, with a description and an empty type that
  // differ from the default's, so an overwrite would show in the text. The rest of the test means
  // nothing without this file, hence the assertion.
  ASSERT_TRUE(Run("attribute", {{"attributeName", std::string("count")},
                                {"folderName", std::string("common")},
                                {"attributeDescription", std::string("mine")}})
                  .size() == 1);
  Strings paths = Run("project", DemoProject(true));
  // Three default attributes less the one already there, plus the project file, leaves three
  // paths.
  EXPECT_EQ(paths, (Strings{Path("attributes/common/limit.yaml"), Path("attributes/common/offset.yaml"),
                            Path("project.yaml")}));
  EXPECT_EQ(Read("attributes/common/count.yaml"), AttributeText("count", "mine", "", ""));
}

TEST_F(DesignFilesTest, AttributeFiles) {
  struct Case {
    const char* folder;
    const char* name;
    const char* key;
    const char* value;
    const char* path;
  };
  // An empty folder puts the file straight under attributes/, any other becomes one level below
  // it. The "odd" case gives a type value without a type key.
  const Case cases[] = {
      {"", "userId", "primitive", "string", "attributes/userId.yaml"},
      {"common", "page", "primitive", "int", "attributes/common/page.yaml"},
      {"user", "owner", "schema", "User", "attributes/user/owner.yaml"},
      {"", "tags", "array", "string", "attributes/tags.yaml"},
      {"", "odd", "", "string", "attributes/odd.yaml"},
  };
  // The cases share one package, so each needs a path of its own. A repeated one would find its
  // file present and list nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Strings paths = Run("attribute", {{"folderName", std::string(c.folder)},
                                      {"attributeName", std::string(c.name)},
                                      {"attributeDescription", std::string("说明")},
                                      {"attributeTypeKey", std::string(c.key)},
                                      {"attributeTypeValue", std::string(c.value)}});
    EXPECT_EQ(paths, Strings{Path(c.path)});
    EXPECT_EQ(Read(c.path), AttributeText(c.name, "说明", c.key, c.value));
  }
}

TEST_F(DesignFilesTest, SchemaFiles) {
  struct Case {
    const char* name;
    Strings refs;
    Strings names;
  };
  // Covers both lists filled, names only, and neither. In the expected text Entries takes the refs
  // ahead of the names.
  const Case cases[] = {
      {"user", {"userId", "count"}, {"nick", "email"}},
      {"order", {}, {"code"}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Strings paths = Run("schema", {{"schemaName", std::string(c.name)},
                                   {"schemaDescription", std::string("描述")},
                                   {"attributeRefs", c.refs},
                                   {"attributeNames", c.names}});
    const std::string rel = std::string("schemas/") + c.name + ".yaml";
    EXPECT_EQ(paths, Strings{Path(rel)});
    EXPECT_EQ(Read(rel), std::string("version: v1\nkind: Schema\nmetadata:\n  name: ") + c.name +
                             "\n  description: 描述\n  attributes:\n" + Entries(c.refs, c.names));
  }
  // Spelled out in full so that this case does not rest on the Entries helper. With no entries the
  // text stops after "attributes:", without the "[]" that an empty endpoints list gets.
  EXPECT_EQ(Read("schemas/empty.yaml"),
            "version: v1\nkind: Schema\nmetadata:\n  name: empty\n  description: 描述\n  attributes:\n");
}

// Each of the four lists holds a different word, so a mix-up of payload with result, or of refs
// with names, shows in the output.
Options UserService(const std::string& method) {
  return {{"serviceName", std::string("user")},
          {"serviceDescription", std::string("用户服务")},
          {"methodName", method},
          {"methodDescription", std::string("用户")},
          {"methodType", std::string("q")},
          {"payloadAttributeRefs", Strings{"tenant"}},
          {"payloadAttributeNames", Strings{"note"}},
          {"resultAttributeRefs", Strings{"owner"}},
          {"resultAttributeNames", Strings{"label"}}};
}

TEST_F(DesignFilesTest, CurdWritesTheFiveBaseMethods) {
  Strings paths = Run("service", UserService("CURD"));
  const std::string m = "services/user/methods/";
  // "methods/" sorts before "service.yaml", so the service file comes last.
  EXPECT_EQ(paths, (Strings{Path(m + "createUser.yaml"), Path(m + "getUser.yaml"), Path(m + "listUser.yaml"),
                            Path(m + "removeUser.yaml"), Path(m + "updateUser.yaml"),
                            Path("services/user/service.yaml")}));
  EXPECT_EQ(Read("services/user/service.yaml"),
            "version: v1\nkind: Service\nmetadata:\n  name: user\n  description: 用户服务\n");
  EXPECT_EQ(Read(m + "createUser.yaml"), kCreateUser);
  // The base methods set their own type: this one is a command although the options say "q". Its
  // payload keeps the given ref and adds the service name plus "Id", so tenant is followed by
  // userId. The description is a fixed word put before the given one.
  EXPECT_EQ(Read(m + "updateUser.yaml"), MethodText("user", "updateUser", "command", "更新用户", {"tenant", "userId"},
                                                    {"note"}, {"owner"}, {"label"}));
  // Here the id replaces the given payload refs, so tenant is gone, while the names and the result
  // stay as given. removeUser below follows the same pattern.
  EXPECT_EQ(Read(m + "getUser.yaml"),
            MethodText("user", "getUser", "query", "返回用户", {"userId"}, {"note"}, {"owner"}, {"label"}));
  EXPECT_EQ(Read(m + "removeUser.yaml"),
            MethodText("user", "removeUser", "command", "移除用户", {"userId"}, {"note"}, {"owner"}, {"label"}));
  // Listing swaps the refs on both sides: offset and limit replace tenant, and count replaces
  // owner. The given description gets text before and after it.
  EXPECT_EQ(Read(m + "listUser.yaml"), MethodText("user", "listUser", "query", "返回用户列表", {"offset", "limit"},
                                                  {"note"}, {"count"}, {"label"}));

  // The service file and the five methods are there now: a second run lists
  // nothing, a new method is the only file written.
  EXPECT_EQ(Run("service", UserService("CURD")), Strings{});
  Options other = UserService("audit");
  // A changed description would show in service.yaml if the file were written again. The old text
  // must survive.
  other["serviceDescription"] = std::string("changed");
  EXPECT_EQ(Run("service", other), Strings{Path(m + "audit.yaml")});
  EXPECT_EQ(Read("services/user/service.yaml"),
            "version: v1\nkind: Service\nmetadata:\n  name: user\n  description: 用户服务\n");
}

TEST_F(DesignFilesTest, CurdNamesComeFromTheCamelCasedService) {
  // With an underscore in the name, the two spellings can be told apart: user_info stays as it is
  // in the folder, while the method names use UserInfo.
  Options o = {{"serviceName", std::string("user_info")}, {"methodName", std::string("CURD")}};
  Strings paths = Run("service", o);
  const std::string m = "services/user_info/methods/";
  EXPECT_EQ(paths, (Strings{Path(m + "createUserInfo.yaml"), Path(m + "getUserInfo.yaml"),
                            Path(m + "listUserInfo.yaml"), Path(m + "removeUserInfo.yaml"),
                            Path(m + "updateUserInfo.yaml"), Path("services/user_info/service.yaml")}));
  // The id ref is built from the raw service name, giving user_infoId and not userInfoId. Without
  // a method description only the fixed word is left.
  EXPECT_EQ(Read(m + "getUserInfo.yaml"),
            MethodText("user_info", "getUserInfo", "query", "返回", {"user_infoId"}, {}, {}, {}));
}

TEST_F(DesignFilesTest, OneMethodAndItsType) {
  struct Case {
    const char* method;
    const char* type;
    const char* written;
  };
  // Only the exact spelling "CURD" expands to the base methods, so "curd" and "Curd" are ordinary
  // method names. Likewise only "q" gives a query; "Q", "query" and an empty type all end up as
  // command.
  const Case cases[] = {
      {"curd", "q", "query"},    {"Curd", "c", "command"},  {"find", "", "command"},
      {"look", "query", "command"}, {"peek", "Q", "command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    Options o = {{"serviceName", std::string("user")},
                 {"methodName", std::string(c.method)},
                 {"methodDescription", std::string("d")},
                 {"methodType", std::string(c.type)}};
    Strings paths = Run("service", o);
    const std::string rel = std::string("services/user/methods/") + c.method + ".yaml";
    // The first case also writes service.yaml, which sorts after the methods folder, so the method
    // file is in front in every case.
    EXPECT_EQ(paths.front(), Path(rel));
    // No payload items: "payload: []" is followed by "result:".
    EXPECT_EQ(Read(rel), MethodText("user", c.method, c.written, "d", {}, {}, {}, {}));
  }
}

TEST_F(DesignFilesTest, HttpApiFile) {
  EXPECT_EQ(Run("api", {{"apiType", std::string("http")},
                        {"apiName", std::string("user")},
                        {"serviceName", std::string("user")},
                        {"isBaseCurd", true}}),
            Strings{Path("api/http/user.yaml")});
  EXPECT_EQ(Read("api/http/user.yaml"), kUserHttpApiWithCurd);

  struct Case {
    const char* api;
    const char* service;
    const char* text;
  };
  // The path is the service name in lower case with hyphens and in the plural, so userInfo and
  // user_info both give /user-infos. The service field keeps the given spelling. Without
  // isBaseCurd the endpoints are an empty list.
  const Case cases[] = {
      {"a1", "userInfo", "version: v1\nkind: HttpApi\nmetadata:\n  service: userInfo\n  path: /user-infos\n  endpoints: []\n"},
      {"a2", "user_info", "version: v1\nkind: HttpApi\nmetadata:\n  service: user_info\n  path: /user-infos\n  endpoints: []\n"},
      {"a3", "User", "version: v1\nkind: HttpApi\nmetadata:\n  service: User\n  path: /users\n  endpoints: []\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    const std::string rel = std::string("api/http/") + c.api + ".yaml";
    EXPECT_EQ(Run("api", {{"apiType", std::string("http")},
                          {"apiName", std::string(c.api)},
                          {"serviceName", std::string(c.service)}}),
              Strings{Path(rel)});
    EXPECT_EQ(Read(rel), c.text);
  }
  // The file is named after apiName, so it can differ from the service, and the method names in it
  // are built from the service.
  EXPECT_EQ(Run("api", {{"apiType", std::string("http")}, {"apiName", std::string("ui")},
                        {"serviceName", std::string("userInfo")}, {"isBaseCurd", true}}),
            Strings{Path("api/http/ui.yaml")});
  EXPECT_NE(Read("api/http/ui.yaml").find("  - method: listUserInfo\n"), std::string::npos);
  // The api name is taken by the first run, so even another service leaves that file alone.
  EXPECT_EQ(Run("api", {{"apiType", std::string("http")}, {"apiName", std::string("user")},
                        {"serviceName", std::string("other")}}),
            Strings{});
  EXPECT_EQ(Read("api/http/user.yaml"), kUserHttpApiWithCurd);
}

TEST_F(DesignFilesTest, OtherApiTypesWriteNothing) {
  // The type is matched by exact case, so "Http" counts as unsupported. Run still expects success:
  // such a type is not an error, it just writes no file.
  for (const char* type : {"grpc", "graphql", "Http", ""}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Run("api", {{"apiType", std::string(type)}, {"apiName", std::string("user")},
                          {"serviceName", std::string("user")}}),
              Strings{});
  }
  EXPECT_TRUE(IsDir(pkg_));
  EXPECT_EQ(ListTree(pkg_), Strings{});
}

TEST_F(DesignFilesTest, UnknownWordOnlyMakesTheFolder) {
  // The command word is case-sensitive too: "Project" is not "project".
  EXPECT_EQ(Run("Project", DemoProject(true)), Strings{});
  EXPECT_TRUE(IsDir(pkg_));
  EXPECT_EQ(ListTree(pkg_), Strings{});
}

TEST_F(DesignFilesTest, OptionOfTheWrongKindIsABrokenInvariant) {
  EXPECT_THROW((void)codegen::Generate(pkg_, "project", {{"projectName", true}}), platform::base::InternalError);
  // The text "yes" is not converted to a bool, just as a single string below is not taken as a
  // list of one item.
  EXPECT_THROW((void)codegen::Generate(pkg_, "api", {{"apiName", std::string("a")}, {"isBaseCurd", std::string("yes")}}),
               platform::base::InternalError);
  EXPECT_THROW((void)codegen::Generate(pkg_, "schema", {{"schemaName", std::string("s")},
                                                        {"attributeRefs", std::string("a")}}),
               platform::base::InternalError);
  // The kinds are checked before anything touches the disk, and an exception must leave the
  // registry as empty as a normal return does.
  EXPECT_FALSE(Exists(pkg_));
  EXPECT_EQ(quorvel::codegen::RegisteredGeneratorCount(), 0u);
}

TEST_F(DesignFilesTest, UnsafeNamesAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* word;
    const char* key;
  };
  const Case keys[] = {
      {"project", "projectName"}, {"attribute", "attributeName"}, {"attribute", "folderName"},
      {"schema", "schemaName"},   {"service", "serviceName"},     {"service", "methodName"},
      {"api", "apiName"},
  };
  // The value with NUL needs an explicit length, because building a string from a plain literal
  // stops at the first NUL. The last value is U+0085 in UTF-8, a control character made of two
  // bytes that are both outside ASCII.
  const std::string values[] = {"", ".", "..", "../x", "a/b", "/abs", "a\\b", std::string("a\0b", 3), "a\nb",
                                "\t", "a\x7f", "\x1b[1m", "\xc2\x85"};
  // Holds a good value for every name in the table above. Only the one replaced in the loop can
  // then be the cause of a refusal.
  const Options base = {{"projectName", std::string("p")}, {"attributeName", std::string("a")},
                        {"folderName", std::string("f")},  {"schemaName", std::string("s")},
                        {"serviceName", std::string("v")}, {"methodName", std::string("CURD")},
                        {"apiName", std::string("n")},     {"apiType", std::string("http")},
                        {"isLoadDefaultAttributes", true}};
  for (const auto& k : keys) {
    for (const auto& v : values) {
      if (v.empty() && std::string(k.key) == "folderName") continue;  // no folder is fine
      SCOPED_TRACE(std::string(k.word) + " " + k.key + " [" + v + "]");
      Options o = base;
      o[k.key] = v;
      auto r = codegen::Generate(pkg_, k.word, o);
      ASSERT_FALSE(r.ok());
      // Searching backwards from position 0 can only match at the start, so this checks that the
      // message opens with the name of the offending option.
      EXPECT_EQ(r.error().message.rfind(std::string(k.key) + " ", 0), 0u) << r.error().message;
      EXPECT_NE(r.error().message.find("cannot name a design file"), std::string::npos);
      // All rounds share pkg_, so a folder made by any one of them would fail the later ones as
      // well.
      EXPECT_FALSE(Exists(pkg_)) << "the package folder was created";
      EXPECT_EQ(quorvel::codegen::RegisteredGeneratorCount(), 0u);
    }
  }
  EXPECT_EQ(codegen::Generate(pkg_, "attribute", {{"attributeName", std::string("..")}}).error().message,
            "attributeName \"..\" cannot name a design file: it must not be \".\" or \"..\"");
}

}  // namespace
}  // namespace quorvel::maubrey
