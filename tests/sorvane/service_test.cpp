// The application service generator (`gen service`, POST /sorvane/service)
// run through the built program on the bundled example package and on a
// small fixture package with one method per body pattern.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>

#include "support.h"
#include "support/oracles.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;

// A method file of the fixture: name, type, description, payload items.
struct MethodFile {
  std::string service, name, type, payload;
};

constexpr const char* kAddressSchema = R"(version: v1
kind: Schema
metadata:
  name: Address
  description: 地址
  attributes:
    - name: city
      description: 城市
      type:
        primitive: string
    - name: zip_code
      type:
        primitive: string
)";

std::string ServiceFile(const std::string& name, const std::string& description) {
  return "version: v1\nkind: Service\nmetadata:\n  name: " + name + "\n  description: " + description + "\n";
}

std::string Item(const std::string& name, const std::string& type, bool required = false) {
  std::string kind = type == "Address" ? "schema" : "primitive";
  return "    - name: " + name + "\n      type:\n        " + kind + ": " + type + "\n" +
         (required ? "      required: true\n" : "");
}

// The package "demo": the service user with one method per pattern and the
// examples of the record rules, the service UserAccount whose methods select
// no pattern, the service item whose pattern methods have the other
// type, and the service empty without method files.
std::string WriteFixture(const TempDir& dir) {
  WriteDesignPackage(dir.path(), "demo", "demo");
  dir.Write("demo/schemas/Address.yaml", kAddressSchema);
  // The entities the methods named after their services work on.
  dir.Write("demo/schemas/user.yaml", "version: v1\nkind: Schema\nmetadata:\n  name: user\n  attributes:\n" +
                                          Item("id", "int64") + Item("userId", "string") + Item("name", "string") +
                                          Item("address", "Address"));
  dir.Write("demo/schemas/item.yaml", "version: v1\nkind: Schema\nmetadata:\n  name: item\n  attributes:\n" +
                                          Item("id", "int64") + Item("itemId", "int64") + Item("title", "string"));
  dir.Write("demo/services/user/service.yaml", ServiceFile("user", "用户服务"));
  dir.Write("demo/services/UserAccount/service.yaml", ServiceFile("UserAccount", "账户服务"));
  dir.Write("demo/services/empty/service.yaml", ServiceFile("empty", "没有方法"));
  dir.Write("demo/services/item/service.yaml", ServiceFile("item", "条目服务"));
  const MethodFile methods[] = {
      {"user", "createUser", "command", Item("name", "string", true) + Item("address", "Address")},
      {"user", "updateUser", "command", Item("userId", "string", true) + Item("name", "string")},
      {"user", "removeUser", "command", Item("userId", "string", true)},
      {"user", "getUser", "query", Item("userId", "string", true)},
      {"user", "listUser", "query", Item("offset", "int") + Item("limit", "int")},
      {"user", "audit", "command", Item("note", "string")},
      // city twice: once itself, once from the address.
      {"user", "moveUser", "command",
       Item("city", "string", true) + Item("address", "Address") + Item("movedAt", "datetime")},
      // Pattern names with the other type: the bodies use the parameter
      // that the signature declares.
      {"item", "createItem", "query", Item("title", "string", true)},
      {"item", "getItem", "command", Item("itemId", "int64", true)},
      {"UserAccount", "CreateUserAccount", "command", Item("owner", "string")},
  };
  for (const MethodFile& m : methods) {
    dir.Write("demo/services/" + m.service + "/methods/" + m.name + ".yaml",
              "version: v1\nkind: Method\nmetadata:\n  name: " + m.name + "\n  type: " + m.type +
                  "\n  description: 方法" + m.name + "\n  payload:\n" + m.payload);
  }
  return dir.path() + "/";
}

struct Gen {
  RunResult result;
  std::vector<std::string> paths;  // relative to the project folder
  std::string root;                // the project folder
};

Gen RunService(const std::string& zints, const std::string& zint, const std::string& codePath,
               const std::string& service, const std::string& parent) {
  Gen g;
  g.result = RunQuorvel({"gen", "-e", zints, "-c", codePath, "-n", zint, "service", "--sn", service, "--pn", parent});
  g.root = codePath + zint;
  g.paths = ListedPaths(g.result.out, g.root + "/");
  return g;
}

// The text of the method declaration named name in a service file, from
// its func line to its closing brace.
std::string MethodText(const std::string& source, const std::string& name) {
  size_t at = source.find(") " + name + "(");
  if (at == std::string::npos) return "";
  size_t start = source.rfind("\nfunc ", at);
  size_t end = source.find("\n}\n", at);
  if (start == std::string::npos || end == std::string::npos) return "";
  return source.substr(start + 1, end + 3 - (start + 1));
}

std::vector<std::string> GoFiles(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& f : ListFiles(root)) {
    if (fs::path(f).extension() == ".go") out.push_back(f);
  }
  return out;
}

TEST(ServiceCommand, WritesTheServiceFileAndOneRecordPerCommandOrQuery) {
  TempDir fixture;
  std::string demo = WriteFixture(fixture);
  struct Case {
    std::string zints, zint, service, parent;
    std::vector<std::string> paths;
  } cases[] = {
      {ExamplesDir(), "shop", "customer", "domain",
       {"pkg/application/domain/command/create_customer.go", "pkg/application/domain/command/remove_customer.go",
        "pkg/application/domain/command/update_customer.go", "pkg/application/domain/query/get_customer.go",
        "pkg/application/domain/query/list_customer.go", "pkg/application/domain/service/customer.go"}},
      {ExamplesDir(), "shop", "order", "order",
       {"pkg/application/order/command/create_order.go", "pkg/application/order/command/pay_order.go",
        "pkg/application/order/command/remove_order.go", "pkg/application/order/command/update_order.go",
        "pkg/application/order/query/get_order.go", "pkg/application/order/query/list_order.go",
        "pkg/application/order/service/order.go"}},
      {demo, "demo", "user", "user",
       {"pkg/application/user/command/audit.go", "pkg/application/user/command/create_user.go",
        "pkg/application/user/command/move_user.go", "pkg/application/user/command/remove_user.go",
        "pkg/application/user/command/update_user.go", "pkg/application/user/query/get_user.go",
        "pkg/application/user/query/list_user.go", "pkg/application/user/service/user.go"}},
      {demo, "demo", "UserAccount", "account",
       {"pkg/application/account/command/create_user_account.go",
        "pkg/application/account/service/user_account.go"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    TempDir out;
    Gen g = RunService(c.zints, c.zint, out.path() + "/", c.service, c.parent);
    ASSERT_EQ(g.result.status, 0) << g.result.err;
    EXPECT_EQ(g.result.err, "");
    EXPECT_EQ(g.paths, c.paths);
    EXPECT_EQ(ListFiles(g.root), c.paths);
  }
}

TEST(ServiceCommand, MethodBodiesFollowThePatternTheirNameSelects) {
  TempDir fixture, out;
  std::string demo = WriteFixture(fixture);
  Gen user = RunService(demo, "demo", out.path() + "/", "user", "user");
  ASSERT_EQ(user.result.status, 0) << user.result.err;
  Gen account = RunService(demo, "demo", out.path() + "/", "UserAccount", "account");
  ASSERT_EQ(account.result.status, 0) << account.result.err;
  Gen item = RunService(demo, "demo", out.path() + "/", "item", "item");
  ASSERT_EQ(item.result.status, 0) << item.result.err;
  std::string userSource = ReadFile(user.root + "/pkg/application/user/service/user.go");
  std::string itemSource = ReadFile(item.root + "/pkg/application/item/service/item.go");
  std::string accountSource = ReadFile(account.root + "/pkg/application/account/service/user_account.go");

  // Every body validates, opens a transaction and rolls back on the way out.
  const std::string common[] = {
      "(interface{}, error) {\n\tif err := ",
      "(); err != nil {\n\t\treturn nil, application.ThrowError(application.ARG_ERROR, err.Error())\n\t}\n",
      "\ttransactionContext, err := factory.CreateTransactionContext(nil)\n",
      "\tif err := transactionContext.StartTransaction(); err != nil {\n",
      "\tdefer func() {\n\t\ttransactionContext.RollbackTransaction()\n\t}()\n",
      "if err := transactionContext.CommitTransaction(); err != nil {\n",
  };
  const std::string repository =
      "\tif value, err := factory.CreateUserRepository(map[string]interface{}{\n"
      "\t\t\"transactionContext\": transactionContext,\n\t}); err != nil {\n";
  const std::string commitOnly =
      "\t}()\n\tif err := transactionContext.CommitTransaction(); err != nil {\n"
      "\t\treturn nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())\n\t}\n"
      "\treturn nil, nil\n}\n";
  struct Case {
    const std::string* source;
    std::string method;
    std::vector<std::string> has;
    std::vector<std::string> hasNot;
  } cases[] = {
      {&userSource, "CreateUser",
       {"func (userService *UserService) CreateUser(createUserCommand *command.CreateUserCommand) (interface{}, error) {\n",
        "createUserCommand.ValidateCommand()",
        // Every direct child; one of a schema type made from the flattened
        // record's fields.
        "\tnewUser := &user.User{\n\t\tName:    createUserCommand.Name,\n"
        "\t\tAddress: &user.Address{City: createUserCommand.City, ZipCode: createUserCommand.ZipCode},\n\t}\n",
        "\tvar userRepository user.UserRepository\n", repository,
        "\tif user, err := userRepository.Save(newUser); err != nil {\n"
        "\t\treturn nil, application.ThrowError(application.INTERNAL_SERVER_ERROR, err.Error())\n",
        "\t\treturn user, nil\n"},
       {"FindOne"}},
      {&userSource, "UpdateUser",
       {"updateUserCommand.ValidateCommand()", repository,
        "\tuser, err := userRepository.FindOne(map[string]interface{}{\"userId\": updateUserCommand.UserId})\n",
        "\tif user == nil {\n\t\treturn nil, application.ThrowError(application.RES_NO_FIND_ERROR, "
        "fmt.Sprintf(\"%v\", updateUserCommand.UserId))\n\t}\n",
        "\tif err := user.Update(tool_funs.SimpleStructToMap(updateUserCommand)); err != nil {\n"
        "\t\treturn nil, application.ThrowError(application.BUSINESS_ERROR, err.Error())\n",
        "\tif user, err := userRepository.Save(user); err != nil {\n", "\t\treturn user, nil\n"},
       {"newUser", "Remove("}},
      {&userSource, "RemoveUser",
       {"removeUserCommand.ValidateCommand()", repository,
        "\tuser, err := userRepository.FindOne(map[string]interface{}{\"userId\": removeUserCommand.UserId})\n",
        "RES_NO_FIND_ERROR", "\tif user, err := userRepository.Remove(user); err != nil {\n",
        "\t\treturn user, nil\n"},
       {"Save(", "Update("}},
      {&userSource, "GetUser",
       {"func (userService *UserService) GetUser(getUserQuery *query.GetUserQuery) (interface{}, error) {\n",
        "getUserQuery.ValidateQuery()", repository,
        "\tuser, err := userRepository.FindOne(map[string]interface{}{\"userId\": getUserQuery.UserId})\n",
        "RES_NO_FIND_ERROR",
        "\t}\n\tif err := transactionContext.CommitTransaction(); err != nil {\n"
        "\t\treturn nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())\n\t}\n"
        "\treturn user, nil\n}\n"},
       {"Save(", "Remove(", "Update("}},
      {&userSource, "ListUser",
       {"listUserQuery.ValidateQuery()", repository,
        "\tif count, users, err := userRepository.Find(tool_funs.SimpleStructToMap(listUserQuery)); err != nil {\n",
        "\t\treturn map[string]interface{}{\n\t\t\t\"count\": count,\n\t\t\t\"users\": users,\n\t\t}, nil\n"},
       {"FindOne", "Save("}},
      // createItem is a query, getItem a command: the bodies use the
      // parameters of the signatures; no command fields to copy.
      {&itemSource, "CreateItem",
       {"CreateItem(createItemQuery *query.CreateItemQuery) (interface{}, error) {\n", "createItemQuery.ValidateQuery()",
        "\tnewItem := &item.Item{}\n", "\tif item, err := itemRepository.Save(newItem); err != nil {\n"},
       {"createItemCommand"}},
      {&itemSource, "GetItem",
       {"getItemCommand.ValidateCommand()",
        "\titem, err := itemRepository.FindOne(map[string]interface{}{\"itemId\": getItemCommand.ItemId})\n"},
       {"getItemQuery", "Save("}},
      {&userSource, "Audit", {"auditCommand.ValidateCommand()", commitOnly}, {"Repository"}},
      // Not exactly create followed by the service's name.
      {&userSource, "MoveUser", {commitOnly}, {"Repository"}},
      // The receiver is named after the service as written: here the
      // type's own name.
      {&accountSource, "CreateUserAccount",
       {"func (UserAccountService *UserAccountService) CreateUserAccount(CreateUserAccountCommand "
        "*command.CreateUserAccountCommand) (interface{}, error) {\n",
        commitOnly},
       {"Repository"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    std::string body = MethodText(*c.source, c.method);
    ASSERT_FALSE(body.empty()) << *c.source;
    for (const auto& h : common) EXPECT_NE(body.find(h), std::string::npos) << h << "\n" << body;
    for (const auto& h : c.has) EXPECT_NE(body.find(h), std::string::npos) << h << "\n" << body;
    for (const auto& h : c.hasNot) EXPECT_EQ(body.find(h), std::string::npos) << h << "\n" << body;
  }
}

// The file around the methods: header, struct, methods in the service's
// order, constructor.
TEST(ServiceCommand, ServiceFileFrameAndImports) {
  TempDir fixture, out;
  std::string demo = WriteFixture(fixture);
  struct Case {
    std::string zints, zint, service, parent, file, head, tail;
    std::vector<std::string> methodOrder;
  } cases[] = {
      {demo, "demo", "user", "user", "pkg/application/user/service/user.go",
       "package service\n\nimport (\n\t\"fmt\"\n\n\t\"example.com/demo/pkg/application/factory\"\n"
       "\t\"example.com/demo/pkg/application/user/command\"\n\t\"example.com/demo/pkg/application/user/query\"\n"
       "\t\"github.com/quorvel/morvath/core/application\"\n\t\"github.com/quorvel/morvath/utils/tool_funs\"\n)\n\n"
       "// 用户服务\ntype UserService struct {\n}\n\n// 方法audit\nfunc (userService *UserService) Audit(",
       "\nfunc NewUserService(options map[string]interface{}) *UserService {\n"
       "\tnewUserService := &UserService{}\n\treturn newUserService\n}\n",
       {"Audit", "CreateUser", "GetUser", "ListUser", "MoveUser", "RemoveUser", "UpdateUser"}},
      // The parent module domain: the domain package's import is used.
      {ExamplesDir(), "shop", "customer", "domain", "pkg/application/domain/service/customer.go",
       "package service\n\nimport (\n\t\"fmt\"\n\n\t\"example.com/shop/pkg/application/domain/command\"\n"
       "\t\"example.com/shop/pkg/application/domain/query\"\n\t\"example.com/shop/pkg/application/factory\"\n"
       "\t\"example.com/shop/pkg/domain\"\n\t\"github.com/quorvel/morvath/core/application\"\n"
       "\t\"github.com/quorvel/morvath/utils/tool_funs\"\n)\n\n"
       "// 顾客服务\ntype CustomerService struct {\n}\n\n// 创建顾客\n"
       "func (customerService *CustomerService) CreateCustomer(createCustomerCommand *command.CreateCustomerCommand) "
       "(interface{}, error) {\n",
       "\nfunc NewCustomerService(options map[string]interface{}) *CustomerService {\n"
       "\tnewCustomerService := &CustomerService{}\n\treturn newCustomerService\n}\n",
       {"CreateCustomer", "GetCustomer", "ListCustomer", "RemoveCustomer", "UpdateCustomer"}},
      // No method uses fmt, tool_funs or a query: their imports are gone.
      {demo, "demo", "UserAccount", "account", "pkg/application/account/service/user_account.go",
       "package service\n\nimport (\n\t\"example.com/demo/pkg/application/account/command\"\n"
       "\t\"example.com/demo/pkg/application/factory\"\n\t\"github.com/quorvel/morvath/core/application\"\n)\n\n"
       "// 账户服务\ntype UserAccountService struct {\n}\n\n",
       "\nfunc NewUserAccountService(options map[string]interface{}) *UserAccountService {\n"
       "\tnewUserAccountService := &UserAccountService{}\n\treturn newUserAccountService\n}\n",
       {"CreateUserAccount"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    Gen g = RunService(c.zints, c.zint, out.path() + "/", c.service, c.parent);
    ASSERT_EQ(g.result.status, 0) << g.result.err;
    std::string source = ReadFile(g.root + "/" + c.file);
    EXPECT_EQ(source.substr(0, c.head.size()), c.head) << source;
    ASSERT_GE(source.size(), c.tail.size());
    EXPECT_EQ(source.substr(source.size() - c.tail.size()), c.tail) << source;
    size_t last = 0;
    for (const auto& m : c.methodOrder) {
      size_t at = source.find(") " + m + "(");
      EXPECT_NE(at, std::string::npos) << m;
      EXPECT_GT(at, last) << m;
      last = at;
    }
  }
}

TEST(ServiceCommand, RecordsHaveFlatTaggedFieldsAndTheirValidation) {
  TempDir fixture, out;
  std::string demo = WriteFixture(fixture);
  Gen user = RunService(demo, "demo", out.path() + "/", "user", "user");
  ASSERT_EQ(user.result.status, 0) << user.result.err;
  // The example with a schema child in a payload: createCustomer also takes
  // an address.
  TempDir zints;
  fs::copy(ExamplesDir() + "shop", zints.path() + "/shop", fs::copy_options::recursive);
  const std::string method = zints.path() + "/shop/services/customer/methods/createCustomer.yaml";
  std::string text = ReadFile(method);
  text.insert(text.find("  result:\n"), "    - name: address\n      type:\n        schema: Address\n");
  std::ofstream(method, std::ios::trunc) << text;
  Gen shop = RunService(zints.path() + "/", "shop", out.path() + "/", "customer", "domain");
  ASSERT_EQ(shop.result.status, 0) << shop.result.err;
  struct Case {
    std::string file, imports, record;
  } cases[] = {
      // A schema child is replaced by its children; required fields carry
      // the Required rule and a plain json name, the others omitempty.
      {user.root + "/pkg/application/user/command/create_user.go", "import (\n\t\"fmt\"\n\n\t\"github.com/astaxie/beego/validation\"\n)\n",
       "type CreateUserCommand struct {\n\tName string `json:\"name\" valid:\"Required\"`\n"
       "\t// 城市\n\tCity    string `json:\"city,omitempty\"`\n\tZipCode string `json:\"zipCode,omitempty\"`\n}\n"},
      // Two children ending in city make one field at the first one's
      // place, with the later one's attribute (not required, its comment);
      // a datetime field keeps the time import.
      {user.root + "/pkg/application/user/command/move_user.go",
       "import (\n\t\"fmt\"\n\t\"time\"\n\n\t\"github.com/astaxie/beego/validation\"\n)\n",
       "type MoveUserCommand struct {\n\t// 城市\n\tCity    string    `json:\"city,omitempty\"`\n"
       "\tZipCode string    `json:\"zipCode,omitempty\"`\n\tMovedAt time.Time `json:\"movedAt,omitempty\"`\n}\n"},
      {user.root + "/pkg/application/user/query/list_user.go", "",
       "type ListUserQuery struct {\n\tOffset int `json:\"offset,omitempty\"`\n\tLimit  int `json:\"limit,omitempty\"`\n}\n"},
      // Shared attribute definitions and schema children keep their own
      // required-ness.
      {shop.root + "/pkg/application/domain/command/create_customer.go", "",
       "type CreateCustomerCommand struct {\n\t// 顾客标识\n\tCustomerId string `json:\"customerId\" valid:\"Required\"`\n"
       "\t// 姓名\n\tName string `json:\"name\" valid:\"Required\"`\n"
       "\t// 电子邮箱\n\tEmail string `json:\"email\" valid:\"Required\"`\n"
       "\t// 标签\n\tTags []string `json:\"tags,omitempty\"`\n"
       "\t// 街道\n\tStreet string `json:\"street\" valid:\"Required\"`\n"
       "\t// 城市\n\tCity string `json:\"city\" valid:\"Required\"`\n"
       "\t// 邮编\n\tZip string `json:\"zip,omitempty\"`\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string source = ReadFile(c.file);
    EXPECT_NE(source.find(c.record), std::string::npos) << source;
    if (!c.imports.empty()) { EXPECT_NE(source.find(c.imports), std::string::npos) << source; }
  }

  // One record file in full.
  EXPECT_EQ(ReadFile(user.root + "/pkg/application/user/query/get_user.go"),
            "package query\n\nimport (\n\t\"fmt\"\n\n\t\"github.com/astaxie/beego/validation\"\n)\n\n"
            "type GetUserQuery struct {\n\tUserId string `json:\"userId\" valid:\"Required\"`\n}\n\n"
            "func (getUserQuery *GetUserQuery) Valid(validation *validation.Validation) {\n"
            "\tvalidation.SetError(\"CustomValid\", \"未实现的自定义认证\")\n}\n\n"
            "func (getUserQuery *GetUserQuery) ValidateQuery() error {\n"
            "\tvalid := validation.Validation{}\n\tb, err := valid.Valid(getUserQuery)\n\tif err != nil {\n"
            "\t\treturn err\n\t}\n\tif !b {\n\t\tfor _, validErr := range valid.Errors {\n"
            "\t\t\treturn fmt.Errorf(\"%s  %s\", validErr.Key, validErr.Message)\n\t\t}\n\t}\n\treturn nil\n}\n");
  // The command file's methods are named for commands.
  std::string create = ReadFile(user.root + "/pkg/application/user/command/create_user.go");
  EXPECT_NE(create.find("\nfunc (createUserCommand *CreateUserCommand) Valid(validation *validation.Validation) {\n"),
            std::string::npos);
  EXPECT_NE(create.find("\nfunc (createUserCommand *CreateUserCommand) ValidateCommand() error {\n"),
            std::string::npos);
}

TEST(ServiceCommand, RefusesWhatItCannotWriteAndWritesNothing) {
  TempDir fixture;
  std::string demo = WriteFixture(fixture);
  // Design names that would climb out of their folder.
  WriteDesignPackage(fixture.path(), "bad", "bad");
  fixture.Write("bad/services/evil/service.yaml", ServiceFile("../../evil", "坏服务"));
  fixture.Write("bad/services/evil/methods/ok.yaml",
                "version: v1\nkind: Method\nmetadata:\n  name: ok\n  type: command\n  description: 好\n"
                "  payload:\n" + Item("a", "string"));
  fixture.Write("bad/services/good/service.yaml", ServiceFile("good", "好服务"));
  fixture.Write("bad/services/good/methods/escape.yaml",
                "version: v1\nkind: Method\nmetadata:\n  name: ../../../escape\n  type: query\n  description: 坏\n"
                "  payload:\n" + Item("a", "string"));
  // A repository that would end the import paths' string literals.
  WriteDesignPackage(fixture.path(), "quoted", "quoted");
  fixture.Write("quoted/project.yaml",
                "version: v1\nkind: Project\nmetadata:\n  name: quoted\n  repository: 'example.com/a\"b'\n");
  fixture.Write("quoted/services/good/service.yaml", ServiceFile("good", "好服务"));
  fixture.Write("quoted/services/good/methods/ok.yaml",
                "version: v1\nkind: Method\nmetadata:\n  name: ok\n  type: command\n  description: 好\n"
                "  payload:\n" + Item("a", "string"));
  struct Case {
    std::string zints, zint, service, parent, message;
  } cases[] = {
      // Service names are compared as written.
      {ExamplesDir(), "shop", "Customer", "domain", "没有找到应用服务: Customer"},
      {demo, "demo", "nobody", "user", "没有找到应用服务: nobody"},
      // A service folder without method files is no service of the design.
      {demo, "demo", "empty", "user", "没有找到应用服务: empty"},
      {demo, "demo", "user", "../../x", "服务父模块名称不能用作Go导入路径: \"../../x\""},
      {demo, "demo", "user", "a/../../b", "服务父模块名称不能用作Go导入路径: \"a/../../b\""},
      {demo, "demo", "user", "x\"y", "服务父模块名称不能用作Go导入路径: \"x\\\"y\""},
      {fixture.path() + "/", "bad", "../../evil", "app", "服务名称不能用作文件名: \"../../evil\""},
      {fixture.path() + "/", "bad", "good", "app", "方法名称不能用作文件名: \"../../../escape\""},
      {fixture.path() + "/", "quoted", "good", "app", "项目仓库路径不能用作Go模块路径: \"example.com/a\\\"b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service + " " + c.parent);
    TempDir out;
    Gen g = RunService(c.zints, c.zint, out.path() + "/", c.service, c.parent);
    EXPECT_EQ(g.result.status, 1);
    // The failure text as it is, without a line end.
    EXPECT_EQ(g.result.err, c.message);
    EXPECT_EQ(g.result.out, "");
    EXPECT_TRUE(ListFiles(out.path()).empty());
  }
}

TEST(ServiceCommand, SecondRunListsNothingAndLeavesTheFiles) {
  TempDir fixture, out;
  std::string demo = WriteFixture(fixture);
  Gen first = RunService(demo, "demo", out.path() + "/", "user", "user");
  ASSERT_EQ(first.result.status, 0) << first.result.err;
  ASSERT_EQ(first.paths.size(), 8u);
  // A developer's edit survives the second run.
  std::string service = first.root + "/pkg/application/user/service/user.go";
  {
    std::ofstream f(service, std::ios::app);
    f << "// mine\n";
  }
  std::map<std::string, std::string> before;
  for (const auto& f : ListFiles(first.root)) before[f] = ReadFile(first.root + "/" + f);
  Gen second = RunService(demo, "demo", out.path() + "/", "user", "user");
  ASSERT_EQ(second.result.status, 0) << second.result.err;
  EXPECT_EQ(second.result.out, "\n");
  EXPECT_TRUE(second.paths.empty());
  std::map<std::string, std::string> after;
  for (const auto& f : ListFiles(first.root)) after[f] = ReadFile(first.root + "/" + f);
  EXPECT_EQ(after, before);
}

// Go finishing leaves every file as the Go tools would: nothing to format,
// no import to add or delete.
TEST(ServiceCommand, GoToolsListNothing) {
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  QUORVEL_NEED_ORACLE(goimports, ::quorvel::testing::Tool("goimports"));
  TempDir fixture, out;
  std::string demo = WriteFixture(fixture);
  struct Case {
    std::string zints, zint, service, parent;
  } cases[] = {
      {ExamplesDir(), "shop", "customer", "domain"},
      {ExamplesDir(), "shop", "order", "order"},
      {demo, "demo", "user", "user"},
      {demo, "demo", "UserAccount", "account"},
      {demo, "demo", "item", "item"},
  };
  for (const Case& c : cases) {
    Gen g = RunService(c.zints, c.zint, out.path() + "/", c.service, c.parent);
    ASSERT_EQ(g.result.status, 0) << g.result.err;
  }
  for (const std::string& root : {out.path() + "/shop", out.path() + "/demo"}) {
    SCOPED_TRACE(root);
    EXPECT_GE(GoFiles(root).size(), 5u);
    for (const std::string tool : {"gofmt -l", "goimports -l"}) {
      SCOPED_TRACE(tool);
      int status = 0;
      EXPECT_EQ(Pipe(tool + " '" + root + "'", "", &status), "");
      EXPECT_EQ(status, 0);
    }
  }
}

// Stand-ins for the domain model and factories that the domain model
// generator and the project skeleton write. The outside libraries' (the
// support library's application errors, transaction context and struct
// helper, the web framework's validation) are in tests/sorvane/go_stubs.
constexpr const char* kStubs[][2] = {
    {"example.com/demo/pkg/domain/user.go", R"(package domain

type User struct {
	Id      int64
	Name    string
	Address *Address
}

type Address struct {
	City    string
	ZipCode string
}

type UserRepository interface {
	Save(user *User) (*User, error)
	Remove(user *User) (*User, error)
	FindOne(queryOptions map[string]interface{}) (*User, error)
	Find(queryOptions map[string]interface{}) (int64, []*User, error)
}

func (user *User) Update(data map[string]interface{}) error { return nil }

type Item struct {
	Id    int64
	Title string
}

type ItemRepository interface {
	Save(item *Item) (*Item, error)
	Remove(item *Item) (*Item, error)
	FindOne(queryOptions map[string]interface{}) (*Item, error)
	Find(queryOptions map[string]interface{}) (int64, []*Item, error)
}
)"},
    {"example.com/demo/pkg/application/factory/factory.go", R"(package factory

import (
	"example.com/demo/pkg/domain"
	"github.com/quorvel/morvath/core/application"
)

func CreateTransactionContext(options map[string]interface{}) (application.TransactionContext, error) {
	return nil, nil
}

func CreateUserRepository(options map[string]interface{}) (domain.UserRepository, error) {
	return nil, nil
}

func CreateItemRepository(options map[string]interface{}) (domain.ItemRepository, error) {
	return nil, nil
}
)"},
};

// With the parent module domain, every service method and record refers
// only to what the generation writes, the stand-ins above and the standard
// library: the Go compiler and vet accept them as written.
TEST(ServiceCommand, GeneratedSourcesCompileAgainstTheProjectsPackages) {
  QUORVEL_NEED_ORACLE(go, ::quorvel::testing::Tool("go"));
  TempDir fixture, gopath;
  std::string demo = WriteFixture(fixture);
  gopath.Mkdir("src");
  fs::copy(std::string(QUORVEL_SOURCE_DIR) + "/tests/sorvane/go_stubs/src/github.com", gopath.path() + "/src/github.com",
           fs::copy_options::recursive);
  for (const auto& stub : kStubs) gopath.Write(std::string("src/") + stub[0], stub[1]);
  for (const std::string service : {"user", "item"}) {
    Gen g = RunService(demo, "demo", gopath.path() + "/src/example.com/", service, "domain");
    ASSERT_EQ(g.result.status, 0) << g.result.err;
  }
  std::string cache = std::string(QUORVEL_BINARY_DIR) + "/go-build-cache";
  int status = 0;
  std::string out = Pipe("cd '" + gopath.path() + "' && GO111MODULE=off GOFLAGS= GOPATH='" + gopath.path() +
                             "' GOCACHE='" + cache + "' go vet example.com/demo/...",
                         "", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
}

TEST(ServiceEndpoint, WritesTheSameFilesAsTheCommandLine) {
  TempDir fixture;
  std::string demo = WriteFixture(fixture);
  HttpProgram program;
  ASSERT_NE(program.port(), 0);
  httplib::Client client("127.0.0.1", program.port());
  client.set_read_timeout(60);
  struct Case {
    std::string zints, zint, service, parent;
  } cases[] = {
      {ExamplesDir(), "shop", "customer", "domain"},
      {demo, "demo", "user", "user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    TempDir web, cli;
    httplib::Headers h = {{"X-Zints-Path", c.zints}, {"X-Code-Path", web.path() + "/"}, {"X-Zint-Name", c.zint}};
    nlohmann::json request = {{"serviceName", c.service}, {"parentModuleName", c.parent}};
    auto res = client.Post("/sorvane/service", h, request.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto body = nlohmann::json::parse(res->body, nullptr, false);
    ASSERT_EQ(body["code"], 0) << res->body;
    std::vector<std::string> listed;
    std::string prefix = web.path() + "/" + c.zint + "/";
    for (const auto& p : body["data"]["filePaths"]) {
      std::string s = p.get<std::string>();
      listed.push_back(s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : s);
    }
    Gen g = RunService(c.zints, c.zint, cli.path() + "/", c.service, c.parent);
    ASSERT_EQ(g.result.status, 0) << g.result.err;
    EXPECT_EQ(listed, g.paths);
    EXPECT_EQ(ListFiles(web.path() + "/" + c.zint), g.paths);
    for (const auto& f : g.paths) EXPECT_EQ(ReadFile(prefix + f), ReadFile(g.root + "/" + f)) << f;

    // The same request again: everything exists, an empty list.
    auto again = client.Post("/sorvane/service", h, request.dump(), "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(nlohmann::json::parse(again->body, nullptr, false),
              nlohmann::json({{"code", 0}, {"data", {{"filePaths", nlohmann::json::array()}}}, {"msg", "ok"}}));
  }

  // Failures come back in the reply envelope; nothing is written.
  struct Failure {
    std::string body;
    int code;
    std::string msg;
  } failures[] = {
      {R"({"serviceName":"nobody","parentModuleName":"user"})", 500, "没有找到应用服务: nobody"},
      {R"({"serviceName":"user","parentModuleName":"../.."})", 500, "服务父模块名称不能用作Go导入路径: \"../..\""},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.body);
    TempDir web;
    httplib::Headers h = {{"X-Zints-Path", demo}, {"X-Code-Path", web.path() + "/"}, {"X-Zint-Name", "demo"}};
    auto res = client.Post("/sorvane/service", h, f.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(nlohmann::json::parse(res->body, nullptr, false), nlohmann::json({{"code", f.code}, {"msg", f.msg}}));
    EXPECT_TRUE(ListFiles(web.path()).empty());
  }
}

}  // namespace
}  // namespace quorvel::sorvane::testing
