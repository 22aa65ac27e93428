// The design-file sub-commands through the real quorvel binary: flags and
// their defaults, the listing on standard output, refusals with status 1.
#include <gtest/gtest.h>

#include "maubrey/support/expected.h"
#include "maubrey/support/package_dir.h"
#include "support/process.h"

namespace quorvel::maubrey {
namespace {

using namespace quorvel::maubrey::testing;
using quorvel::testing::ProcessResult;
using quorvel::testing::QuorvelBin;
using quorvel::testing::RunProcess;
using Strings = std::vector<std::string>;

// Runs the quorvel program's design-file generators as child processes and compares exit status,
// both output streams and the written YAML with exact expected text. SetUp only chooses paths
// under a scratch directory; the package directory comes into being when a sub-command writes into
// it, which is why the refusal tests can check that it is still absent. Gen adds the arguments
// shared by the sub-commands, and Listing rebuilds the standard output expected from a successful
// run. Calls within one test share the package, so later ones see the files of earlier ones.
class DesignFileCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters: the package path on the next line is made by plain
    // concatenation.
    zints_ = NewScratchDir() + "/zints/";
    pkg_ = zints_ + "demo";
  }

  // quorvel gen SUB -e ZINTS -n demo ARGS...
  ProcessResult Gen(const std::string& sub, const Strings& args) {
    // The package name is fixed here, so a test that leaves it out has to call RunProcess itself.
    Strings all = {"gen", sub, "-e", zints_, "-n", "demo"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(QuorvelBin(), all);
  }

  std::string Path(const std::string& rel) const { return pkg_ + "/" + rel; }
  std::string Read(const std::string& rel) const { return ReadFile(Path(rel)); }

  // The notices for files that are not Go sources, in writing order, then
  // the sorted listing.
  std::string Listing(const Strings& written, Strings sorted) const {
    // The caller passes both orders, as nothing is sorted here. For one file the result is its
    // notice line, then its path and a line break; with several, the paths are joined by line
    // breaks and one more ends the text.
    std::string out;
    for (const auto& w : written) out += "没有可用于此文件:" + Path(w) + "的代码格式化工具\n";
    for (size_t i = 0; i < sorted.size(); ++i) out += (i ? "\n" : "") + Path(sorted[i]);
    return out + "\n";
  }

  std::string zints_;
  std::string pkg_;
};

TEST_F(DesignFileCommandTest, ProjectWithItsDefaults) {
  // Only the two required flags are given, so the description, version, repository, e-mail and the
  // three common attributes checked below come from defaults.
  ProcessResult r = Gen("zint-dsl-project", {"--pn", "demo", "--cn", "张三"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The two orders differ: project.yaml is written first but sorts after the attributes/ paths.
  EXPECT_EQ(r.out, Listing({"project.yaml", "attributes/common/count.yaml", "attributes/common/limit.yaml",
                            "attributes/common/offset.yaml"},
                           {"attributes/common/count.yaml", "attributes/common/limit.yaml",
                            "attributes/common/offset.yaml", "project.yaml"}));
  // The expected text ends right after the e-mail value, with no final line break, unlike the
  // service and HTTP API files.
  EXPECT_EQ(Read("project.yaml"),
            "version: v1\nkind: Project\nmetadata:\n  name: demo\n  description: project描述说明\n"
            "  version: 0.0.1\n  repository: project源码仓库地址\n  contact:\n    name: 张三\n"
            "    email: project联系邮箱");
  EXPECT_EQ(Read("attributes/common/limit.yaml"), AttributeText("limit", "查询限制", "primitive", "int"));

  // Again: nothing to write, one empty line.
  r = Gen("zint-dsl-project", {"--pn", "demo", "--cn", "张三"});
  // Files that already exist are not written again and this still counts as success; with no paths
  // to list, only the closing line break of the listing remains.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\n");
}

TEST_F(DesignFileCommandTest, ProjectWithoutDefaultAttributes) {
  // The switch for the default attributes takes its value after an equals sign, in the same
  // argument.
  ProcessResult r = Gen("zint-dsl-project", {"--pn", "shop", "--cn", "c", "--as=false", "--pd", "d", "--rp",
                                             "github.com/a/shop", "--ce", "c@a.com"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Listing({"project.yaml"}, {"project.yaml"}));
  // The listing shows only what the program reports; walking the directory proves that no
  // attribute file was written unreported.
  EXPECT_EQ(ListTree(pkg_), Strings{"project.yaml"});
  EXPECT_EQ(Read("project.yaml"),
            "version: v1\nkind: Project\nmetadata:\n  name: shop\n  description: d\n  version: 0.0.1\n"
            "  repository: github.com/a/shop\n  contact:\n    name: c\n    email: c@a.com");
}

TEST_F(DesignFileCommandTest, MissingRequiredFlags) {
  struct Case {
    const char* sub;
    Strings args;
    // The missing flag, which the error message has to mention.
    const char* named;
  };
  const Case cases[] = {
      {"zint-dsl-project", {"--pn", "demo"}, "--cn"},
      {"zint-dsl-project", {"--cn", "c"}, "--pn"},
      {"zint-dsl-api", {"--an", "user"}, "--sn"},
      {"zint-dsl-service", {"--sn", "user"}, "--mn"},
      {"zint-dsl-schema", {}, "--sn"},
      {"zint-dsl-attribute", {"--afn", "common"}, "--an"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sub) + " " + c.named);
    ProcessResult r = Gen(c.sub, c.args);
    EXPECT_EQ(r.status, 1);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the prefix.
    EXPECT_EQ(r.err.rfind("Error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // A refusal has to come before any output: not even the package directory may be left behind.
    EXPECT_FALSE(Exists(pkg_));
  }
  // Without the package name.
  ProcessResult r = RunProcess(QuorvelBin(), {"gen", "zint-dsl-api", "-e", zints_, "--an", "a", "--sn", "s"});
  EXPECT_EQ(r.status, 1);
  // The message for this one names zintName, not the short flag -n.
  EXPECT_NE(r.err.find("zintName"), std::string::npos) << r.err;
}

TEST_F(DesignFileCommandTest, AttributeWithAndWithoutFolder) {
  // Without a folder the file goes directly under attributes/, and the type falls back to a
  // primitive string.
  ProcessResult r = Gen("zint-dsl-attribute", {"--an", "userId"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Listing({"attributes/userId.yaml"}, {"attributes/userId.yaml"}));
  EXPECT_EQ(Read("attributes/userId.yaml"), AttributeText("userId", "attribute描述说明", "primitive", "string"));

  r = Gen("zint-dsl-attribute", {"--afn", "user", "--an", "owner", "--ad", "所有者", "--atk", "schema", "--atv", "user"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read("attributes/user/owner.yaml"), AttributeText("owner", "所有者", "schema", "user"));
}

TEST_F(DesignFileCommandTest, SchemaListFlagsTakeOneElementPerUse) {
  // A value is not split at commas: "b,c" stays a single attribute name, so two uses of a flag
  // give two entries, not three.
  ProcessResult r =
      Gen("zint-dsl-schema", {"--sn", "user", "--ars", "a", "--ars", "b,c", "--ans", "nick", "--ans", "x,y"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Listing({"schemas/user.yaml"}, {"schemas/user.yaml"}));
  EXPECT_EQ(Read("schemas/user.yaml"), "version: v1\nkind: Schema\nmetadata:\n  name: user\n"
                                       "  description: schema描述说明\n  attributes:\n" +
                                           Entries({"a", "b,c"}, {"nick", "x,y"}));
}

TEST_F(DesignFileCommandTest, ServiceCurdAndOneMethod) {
  // The special method name CURD makes one call write the service file and five methods, each
  // named from a verb and the first-upper service name.
  ProcessResult r = Gen("zint-dsl-service", {"--sn", "user", "--mn", "CURD", "--md", "用户", "--pars", "tenant",
                                             "--pans", "note", "--rars", "owner", "--rans", "label"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = "services/user/methods/";
  // Files are written service first, then create, update, get, remove and list; in the sorted
  // listing service.yaml comes last, because "methods/" sorts before "service.yaml".
  EXPECT_EQ(r.out, Listing({"services/user/service.yaml", m + "createUser.yaml", m + "updateUser.yaml",
                            m + "getUser.yaml", m + "removeUser.yaml", m + "listUser.yaml"},
                           {m + "createUser.yaml", m + "getUser.yaml", m + "listUser.yaml", m + "removeUser.yaml",
                            m + "updateUser.yaml", "services/user/service.yaml"}));
  EXPECT_EQ(Read("services/user/service.yaml"),
            "version: v1\nkind: Service\nmetadata:\n  name: user\n  description: service描述说明\n");
  EXPECT_EQ(Read(m + "createUser.yaml"), kCreateUser);
  // The extra required payload name, tenant, appears in update but not in get, remove or list,
  // which keep just their own names. The optional names note and label reach all four.
  EXPECT_EQ(Read(m + "updateUser.yaml"), MethodText("user", "updateUser", "command", "更新用户", {"tenant", "userId"},
                                                    {"note"}, {"owner"}, {"label"}));
  EXPECT_EQ(Read(m + "getUser.yaml"),
            MethodText("user", "getUser", "query", "返回用户", {"userId"}, {"note"}, {"owner"}, {"label"}));
  EXPECT_EQ(Read(m + "removeUser.yaml"),
            MethodText("user", "removeUser", "command", "移除用户", {"userId"}, {"note"}, {"owner"}, {"label"}));
  // The list method also differs in its result: count stands where the other methods have the
  // given owner.
  EXPECT_EQ(Read(m + "listUser.yaml"), MethodText("user", "listUser", "query", "返回用户列表", {"offset", "limit"},
                                                  {"note"}, {"count"}, {"label"}));

  struct Case {
    const char* method;
    Strings extra;
    const char* type;
  };
  // Only the short form q selects a query here. Leaving the flag out gives a command, and so does
  // the full word "query", without an error.
  const Case cases[] = {
      {"find", {"--mt", "q"}, "query"},
      {"save", {}, "command"},
      {"look", {"--mt", "query"}, "command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    Strings args = {"--sn", "user", "--mn", c.method};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    r = Gen("zint-dsl-service", args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rel = m + c.method + ".yaml";
    // The service file exists from the CURD call above, so only the new method file is listed.
    EXPECT_EQ(r.out, Listing({rel}, {rel}));
    EXPECT_EQ(Read(rel), MethodText("user", c.method, c.type, "method描述说明", {}, {}, {}, {}));
  }
}

TEST_F(DesignFileCommandTest, HttpApi) {
  ProcessResult r = Gen("zint-dsl-api", {"--an", "user", "--sn", "user", "--curd"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Listing({"api/http/user.yaml"}, {"api/http/user.yaml"}));
  EXPECT_EQ(Read("api/http/user.yaml"), kUserHttpApiWithCurd);

  // The API name gives the file name, while the path comes from the service name: userInfo becomes
  // /user-infos. Without --curd the endpoint list is written as an empty one.
  r = Gen("zint-dsl-api", {"--an", "info", "--sn", "userInfo"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read("api/http/info.yaml"),
            "version: v1\nkind: HttpApi\nmetadata:\n  service: userInfo\n  path: /user-infos\n  endpoints: []\n");

  // The grpc type is accepted but writes nothing, so the output is the same single empty line as
  // for a repeated project run.
  r = Gen("zint-dsl-api", {"--at", "grpc", "--an", "rpc", "--sn", "user"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\n");
}

TEST_F(DesignFileCommandTest, UnsafeNamesAreRefused) {
  struct Case {
    const char* sub;
    Strings args;
    const char* err;
  };
  // Each name would become a file or directory name. The messages quote it in escaped form: a line
  // break shows as \n and one backslash as two, whereas the forbidden character at the end of the
  // message is shown unescaped.
  const Case cases[] = {
      {"zint-dsl-project", {"--pn", "../evil", "--cn", "c"},
       "projectName \"../evil\" cannot name a design file: it must not contain \"/\""},
      {"zint-dsl-project", {"--pn", "..", "--cn", "c"},
       "projectName \"..\" cannot name a design file: it must not be \".\" or \"..\""},
      {"zint-dsl-attribute", {"--afn", "..", "--an", "x"},
       "folderName \"..\" cannot name a design file: it must not be \".\" or \"..\""},
      {"zint-dsl-attribute", {"--afn", "a/b", "--an", "x"},
       "folderName \"a/b\" cannot name a design file: it must not contain \"/\""},
      {"zint-dsl-attribute", {"--an", "a\\b"},
       "attributeName \"a\\\\b\" cannot name a design file: it must not contain \"\\\""},
      {"zint-dsl-schema", {"--sn", "."}, "schemaName \".\" cannot name a design file: it must not be \".\" or \"..\""},
      {"zint-dsl-service", {"--sn", "u", "--mn", ""},
       "methodName \"\" cannot name a design file: it must not be empty"},
      {"zint-dsl-service", {"--sn", "a\nb", "--mn", "CURD"},
       "serviceName \"a\\nb\" cannot name a design file: it must not contain control characters"},
      {"zint-dsl-api", {"--an", "/etc/x", "--sn", "u"},
       "apiName \"/etc/x\" cannot name a design file: it must not contain \"/\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    ProcessResult r = Gen(c.sub, c.args);
    EXPECT_EQ(r.status, 1);
    // The whole error stream is compared, so these refusals carry neither the "Error: " prefix of
    // the missing-flag messages nor a final line break.
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    // This also covers cases where one name is valid, such as service "u" with an empty method
    // name: the names are checked before anything is written.
    EXPECT_FALSE(Exists(pkg_));
  }
}

TEST_F(DesignFileCommandTest, HelpNamesTheSubCommandsAndFlags) {
  ProcessResult r = RunProcess(QuorvelBin(), {"gen", "--help"});
  EXPECT_EQ(r.status, 0);
  size_t last = 0;
  for (const char* sub : {"zint-dsl-project", "zint-dsl-api", "zint-dsl-service", "zint-dsl-schema",
                          "zint-dsl-attribute"}) {
    SCOPED_TRACE(sub);
    size_t at = r.out.find(sub);
    ASSERT_NE(at, std::string::npos) << r.out;
    // Each first occurrence has to lie beyond the previous one, which fixes the order of the
    // sub-commands in the help text.
    EXPECT_GT(at, last);
    last = at;
  }
  r = RunProcess(QuorvelBin(), {"gen", "zint-dsl-service", "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* text : {"生成应用描述语言Service相关文件", "--mn", "method名称,当名称为CURD特殊字符串，生成相应基础curd应用描述文件",
                           "method类型：c命令q查询", "--rans", "result字段attribute名称列表"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
  }
}

}  // namespace
}  // namespace quorvel::maubrey
