// The domain model generator ("domain", POST /sorvane/domain) end to end:
// the built program over small design packages and the bundled example.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support.h"
#include "support/oracles.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;

struct Child {
  std::string name;
  std::string type;  // the YAML of the attribute's type entry, e.g. "primitive: int64"
  std::string description;
};

void WriteSchema(const TempDir& dir, const std::string& name, const std::string& description,
                 const std::vector<Child>& children) {
  std::ostringstream y;
  y << "version: v1\nkind: Schema\nmetadata:\n  name: " << name << "\n";
  if (!description.empty()) y << "  description: " << description << "\n";
  y << "  attributes:\n";
  for (const Child& c : children) {
    y << "    - name: " << c.name << "\n";
    if (!c.description.empty()) y << "      description: " << c.description << "\n";
    y << "      type:\n        " << c.type << "\n";
  }
  dir.Write("demo/schemas/" + name + ".yaml", y.str());
}

// A design package "demo" (repository example.com/demo) with the schemas the
// tests below use.
void WriteDemo(const TempDir& dir) {
  WriteDesignPackage(dir.path(), "demo", "demo");
  WriteSchema(dir, "user", "用户",
              {{"id", "primitive: int64", "标识"}, {"name", "primitive: string", ""}, {"tags", "array: string", ""}});
  WriteSchema(dir, "Address", "地址", {{"city", "primitive: string", ""}});
  WriteSchema(dir, "Geo", "", {{"lat", "primitive: float64", ""}});
  WriteSchema(dir, "account", "账户",
              {{"id", "primitive: int64", ""}, {"name", "primitive: string", ""}, {"address", "schema: Address", ""}});
  WriteSchema(dir, "Site", "", {{"id", "primitive: int64", ""}, {"geo", "schema: Geo", ""}});
  WriteSchema(dir, "place", "",
              {{"id", "primitive: int64", ""}, {"home", "schema: Address", ""}, {"work", "schema: Address", ""}});
  WriteSchema(dir, "User", "", {{"id", "primitive: int64", ""}});
  WriteSchema(dir, "orderItem", "", {{"id", "primitive: int64", ""}, {"title", "primitive: string", ""}});
  WriteSchema(dir, "noId", "", {{"name", "primitive: string", ""}});
  WriteSchema(dir, "onlyId", "", {{"id", "primitive: int64", ""}});
  WriteSchema(dir, "arrId", "", {{"id", "array: string", ""}, {"name", "primitive: string", ""}});
  WriteSchema(dir, "strId", "", {{"id", "primitive: string", ""}, {"name", "primitive: string", ""}});
  WriteSchema(dir, "event", "",
              {{"id", "primitive: int64", ""},
               {"at", "primitive: datetime", ""},
               {"flag", "primitive: boolean", ""},
               {"blob", "primitive: bytes", ""},
               {"type", "primitive: string", ""},
               {"ok", "primitive: uint32", ""},
               {"time", "primitive: datetime", ""},
               {"event", "primitive: float32", ""}});
}

// A generated project of the demo package: the skeleton with persistence,
// so the factory files exist holding their package clause.
struct Project {
  TempDir dir;
  std::string design, code, root;
  Project() {
    WriteDemo(dir);
    design = dir.path() + "/";
    code = dir.path() + "/out/";
    root = code + "demo/";
    RunResult r = RunQuorvel({"gen", "go-project", "-e", design, "-c", code, "-n", "demo", "--pf", "pg"});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  RunResult Domain(const std::vector<std::string>& flags) const {
    std::vector<std::string> args = {"gen", "-e", design, "-c", code, "-n", "demo", "domain"};
    args.insert(args.end(), flags.begin(), flags.end());
    return RunQuorvel(args);
  }
  std::string Read(const std::string& rel) const { return ReadFile(root + rel); }
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// gofmt -l and goimports -l over the given files: the listed names.
std::string GoToolsListing(const std::string& root, const std::vector<std::string>& files) {
  std::string names;
  for (const auto& f : files) {
    if (fs::path(f).extension() == ".go") names += " '" + root + f + "'";
  }
  if (names.empty()) return "";
  int status = 0;
  std::string listed;
  for (const std::string tool : {"gofmt", "goimports"}) {
    if (!::quorvel::testing::Usable(::quorvel::testing::Tool(tool))) continue;
    listed += Pipe(tool + " -l" + names, "", &status);
    if (status != 0) listed += "(" + tool + " failed)";
  }
  return listed;
}

const std::string kRepoFactory = "pkg/application/factory/repository.go";
const std::string kServiceFactory = "pkg/application/factory/domain_service.go";

TEST(DomainCommand, WritesTheFilesOfEachModelTypeAndFramework) {
  struct Case {
    std::vector<std::string> flags;
    std::vector<std::string> want;
  } cases[] = {
      {{"--mn", "user"}, {"pkg/domain/user.go"}},
      {{"--mn", "user", "--pf", "beego"},
       {kRepoFactory, "pkg/domain/user.go", "pkg/infrastructure/beego/models/user.go",
        "pkg/infrastructure/repository/beego_user_repository.go"}},
      {{"--mn", "user", "--pf", "pg"},
       {kRepoFactory, "pkg/domain/user.go", "pkg/infrastructure/pg/models/user.go",
        "pkg/infrastructure/repository/pg_user_repository.go"}},
      {{"--mn", "orderItem", "--pp", "order/item", "--pf", "pg"},
       {kRepoFactory, "pkg/domain/order/item/order_item.go", "pkg/infrastructure/pg/models/order_item.go",
        "pkg/infrastructure/repository/pg_order_item_repository.go"}},
      {{"--mn", "account", "--pp", "sales", "--pf", "beego"},
       {kRepoFactory, "pkg/domain/sales/account.go", "pkg/infrastructure/beego/models/account.go",
        "pkg/infrastructure/repository/beego_account_repository.go"}},
      {{"--mn", "Address", "--mt", "valueObject", "--pf", "pg"}, {"pkg/domain/address.go"}},
      {{"--mn", "Address", "--mt", "valueObject", "--pf", "beego", "--pp", "a/b"}, {"pkg/domain/a/b/address.go"}},
      {{"--mn", "audit", "--mt", "domainService"}, {"pkg/domain/service/audit.go"}},
      {{"--mn", "audit", "--mt", "domainService", "--pf", "beego"}, {"pkg/domain/service/audit.go"}},
      {{"--mn", "audit", "--mt", "domainService", "--pf", "pg"},
       {kServiceFactory, "pkg/domain/service/audit.go", "pkg/infrastructure/domain_service/pg_audit_service.go"}},
      {{"--mn", "orderItem", "--mt", "domainService", "--pp", "order/item"},
       {"pkg/domain/order/item/service/order_item.go"}},
      {{"--mn", "user", "--mt", "Entity", "--pf", "pg"}, {}},
      {{"--mn", "user", "--mt", "aggregate"}, {}},
      {{"--mn", "user", "--pf", "Pg"}, {"pkg/domain/user.go"}},
      {{"--mn", "event", "--pf", "pg"},
       {kRepoFactory, "pkg/domain/event.go", "pkg/infrastructure/pg/models/event.go",
        "pkg/infrastructure/repository/pg_event_repository.go"}},
      {{"--mn", "event", "--pf", "beego"},
       {kRepoFactory, "pkg/domain/event.go", "pkg/infrastructure/beego/models/event.go",
        "pkg/infrastructure/repository/beego_event_repository.go"}},
      {{"--mn", "strId", "--pf", "beego"},
       {kRepoFactory, "pkg/domain/str_id.go", "pkg/infrastructure/beego/models/str_id.go",
        "pkg/infrastructure/repository/beego_str_id_repository.go"}},
      {{"--mn", "place", "--pf", "beego"},
       {kRepoFactory, "pkg/domain/place.go", "pkg/infrastructure/beego/models/place.go",
        "pkg/infrastructure/repository/beego_place_repository.go"}},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& f : c.flags) trace += f + " ";
    SCOPED_TRACE(trace);
    Project p;
    RunResult r = p.Domain(c.flags);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> listed = ListedPaths(r.out, p.root);
    EXPECT_EQ(listed, c.want);
    for (const auto& f : listed) EXPECT_TRUE(fs::exists(p.root + f)) << f;
    // The files as written are in the Go tools' layout, their imports
    // complete as far as the standard library goes.
    EXPECT_EQ(GoToolsListing(p.root, listed), "");
  }
}

TEST(DomainCommand, RefusesWhatCannotBeGenerated) {
  struct Case {
    std::vector<std::string> flags;
    std::string errPrefix;
  } cases[] = {
      {{"--mn", "nobody"}, "没有找到schema: nobody"},
      {{"--mn", "nobody", "--mt", "valueObject"}, "没有找到schema: nobody"},
      {{"--mn", "user", "--pp", "../../escaped"}, "領域模型父模块路径不能用作Go导入路径: "},
      {{"--mn", "user", "--pp", "a/../../../escaped", "--pf", "pg"}, "領域模型父模块路径不能用作Go导入路径: "},
      {{"--mn", "user", "--pp", "/tmp/escaped"}, "領域模型父模块路径不能用作Go导入路径: "},
      {{"--mn", "audit", "--mt", "domainService", "--pp", ".."}, "領域模型父模块路径不能用作Go导入路径: "},
      {{"--mn", "../../../escaped", "--mt", "domainService", "--pf", "pg"}, "領域模型名称不能用作文件名: "},
      {{"--mn", "a\\b", "--mt", "domainService"}, "領域模型名称不能用作文件名: "},
      // Identify and the repositories read the entity's Id field.
      {{"--mn", "noId"}, "实体\"noId\"缺少字段: \"id\""},
      {{"--mn", "noId", "--pf", "pg"}, "实体\"noId\"缺少字段: \"id\""},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& f : c.flags) trace += f + " ";
    SCOPED_TRACE(trace);
    Project p;
    auto before = ListFiles(p.dir.path());
    RunResult r = p.Domain(c.flags);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(c.errPrefix, 0), 0u) << r.err;
    EXPECT_EQ(ListFiles(p.dir.path()), before);
  }
  // A model type that writes nothing does not look at the names.
  Project p;
  RunResult r = p.Domain({"--mn", "../x", "--mt", "Entity", "--pp", "../.."});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ListedPaths(r.out, p.root).empty());
}

struct TextCase {
  std::vector<std::string> flags;
  std::string file;
  std::vector<std::string> parts;     // each must appear
  std::vector<std::string> absent{};  // none may appear
};

void CheckTexts(const TextCase* begin, const TextCase* end) {
  for (const TextCase* c = begin; c != end; ++c) {
    std::string trace;
    for (const auto& f : c->flags) trace += f + " ";
    SCOPED_TRACE(trace + c->file);
    Project p;
    RunResult r = p.Domain(c->flags);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = p.Read(c->file);
    for (const auto& part : c->parts) EXPECT_TRUE(Contains(text, part)) << "missing:\n" << part << "\nin:\n" << text;
    for (const auto& part : c->absent) EXPECT_FALSE(Contains(text, part)) << "unexpected:\n" << part << "\nin:\n" << text;
  }
}

TEST(DomainCommand, EntityFile) {
  const TextCase cases[] = {
      {{"--mn", "account"},
       "pkg/domain/account.go",
       {"package domain\n\n// 账户\ntype Account struct {\n",
        "\tId      int64    `json:\"id\"`\n\tName    string   `json:\"name\"`\n\tAddress *Address `json:\"address\"`\n}\n",
        "type AccountRepository interface {\n"
        "\tSave(account *Account) (*Account, error)\n"
        "\tRemove(account *Account) (*Account, error)\n"
        "\tFindOne(queryOptions map[string]interface{}) (*Account, error)\n"
        "\tFind(queryOptions map[string]interface{}) (int64, []*Account, error)\n}\n",
        "func (account *Account) Identify() interface{} {\n\tif account.Id == 0 {\n\t\treturn nil\n\t}\n"
        "\treturn account.Id\n}\n",
        "func (account *Account) Update(data map[string]interface{}) error {\n"
        "\tif id, ok := data[\"id\"]; ok {\n\t\taccount.Id = id.(int64)\n\t}\n"
        "\tif name, ok := data[\"name\"]; ok {\n\t\taccount.Name = name.(string)\n\t}\n"
        "\tif city, ok := data[\"city\"]; ok {\n\t\taccount.Address.City = city.(string)\n\t}\n"
        "\treturn nil\n}\n"},
       {"core/domain"}},
      // The name as written is the receiver and the parameter name.
      {{"--mn", "User"},
       "pkg/domain/user.go",
       {"\tSave(User *User) (*User, error)\n", "func (User *User) Identify() interface{} {\n\tif User.Id == 0 {",
        "func (User *User) Update(data map[string]interface{}) error {\n"}},
      // Two levels down, and a schema used by two children: both prefixes.
      {{"--mn", "Site"}, "pkg/domain/site.go", {"\t\tSite.Geo.Lat = lat.(float64)\n"}},
      {{"--mn", "place"},
       "pkg/domain/place.go",
       {"\tif city, ok := data[\"city\"]; ok {\n\t\tplace.Home.City = city.(string)\n\t}\n"
        "\tif city, ok := data[\"city\"]; ok {\n\t\tplace.Work.Home.City = city.(string)\n\t}\n"}},
      // Go types asserted; locals that would hide the receiver, a type or
      // the other variable get another name.
      {{"--mn", "event"},
       "pkg/domain/event.go",
       {"import (\n\t\"time\"\n)\n", "\t\tevent.At = at.(time.Time)\n", "\t\tevent.Flag = flag.(bool)\n",
        "\t\tevent.Blob = blob.([]byte)\n", "\tif type_, ok := data[\"type\"]; ok {\n\t\tevent.Type = type_.(string)\n",
        "\tif ok_, ok := data[\"ok\"]; ok {\n\t\tevent.Ok = ok_.(uint32)\n",
        "\tif time_, ok := data[\"time\"]; ok {\n\t\tevent.Time = time_.(time.Time)\n",
        "\tif event_, ok := data[\"event\"]; ok {\n\t\tevent.Event = event_.(float32)\n"},
       {"(boolean)", "(datetime)", "(bytes)"}},
      // No description: no comment.
      {{"--mn", "Site"}, "pkg/domain/site.go", {"package domain\n\ntype Site struct {\n", "\tif Site.Id == 0 {\n"}},
      // The unset identity is the zero value of the Id field's type.
      {{"--mn", "strId"}, "pkg/domain/str_id.go", {"\tif strId.Id == \"\" {\n"}},
      {{"--mn", "arrId"}, "pkg/domain/arr_id.go", {"\tif arrId.Id == nil {\n", "\t\tarrId.Id = id.([]string)\n"}},
      {{"--mn", "orderItem", "--pp", "order/item"}, "pkg/domain/order/item/order_item.go", {"package item\n\ntype OrderItem struct {\n"}},
      {{"--mn", "Address", "--mt", "valueObject", "--pp", "order/item"},
       "pkg/domain/order/item/address.go",
       {"package item\n\n// 地址\ntype Address struct {\n\tCity string `json:\"city\"`\n}\n"},
       {"Identify", "Repository"}},
      {{"--mn", "orderItem", "--mt", "domainService", "--pp", "order/item"},
       "pkg/domain/order/item/service/order_item.go",
       {"package service\n\ntype OrderItemService interface {\n}\n"}},
  };
  CheckTexts(std::begin(cases), std::end(cases));
}

TEST(DomainCommand, PgFiles) {
  const TextCase cases[] = {
      {{"--mn", "user", "--pf", "pg"},
       "pkg/infrastructure/pg/models/user.go",
       {"package models\n\ntype User struct {\n\tTableName string `pg:\"users,alias:user\"`\n\t// 标识\n"
        "\tId   int64 `pg:\"pk\"`\n\tName string\n\tTags []string `pg:\",array\"`\n}\n"}},
      {{"--mn", "user", "--pf", "pg"},
       "pkg/infrastructure/repository/pg_user_repository.go",
       {"\t\"example.com/demo/pkg/domain\"\n", "\t\"example.com/demo/pkg/infrastructure/pg/models\"\n",
        "\tpg \"github.com/go-pg/pg/v9\"\n", "\tpgTransaction \"github.com/quorvel/morvath/transaction/pg\"\n",
        "type UserRepository struct {\n\ttransactionContext *pgTransaction.TransactionContext\n}\n",
        "func (repository *UserRepository) Save(user *domain.User) (*domain.User, error) {\n",
        "tx.QueryOne(pg.Scan(&user.Id, &user.Name, pg.Array(&user.Tags)), "
        "\"INSERT INTO users (id, name, tags) VALUES (DEFAULT, ?, ?) RETURNING id, name, tags\", user.Name, "
        "pg.Array(user.Tags)); err != nil {",
        "tx.QueryOne(pg.Scan(&user.Name, pg.Array(&user.Tags)), "
        "\"UPDATE users SET name=?, tags=? WHERE id=? RETURNING name, tags\", user.Name, pg.Array(user.Tags), "
        "user.Identify()); err != nil {",
        "\tuserModel.Id = user.Identify().(int64)\n",
        // The table's alias user is a word PostgreSQL reserves.
        "\t\tquery = query.Where(\"\\\"user\\\".id = ?\", userId)\n", "return nil, fmt.Errorf(\"没有此资源\")",
        "\tif userModel.Id == 0 {\n\t\treturn nil, nil\n",
        "\treturn &domain.User{\n\t\tId:   userModel.Id,\n\t\tName: userModel.Name,\n\t\tTags: userModel.Tags,\n\t}, nil\n",
        "func NewUserRepository(transactionContext *pgTransaction.TransactionContext) (*UserRepository, error) {\n"
        "\tif transactionContext == nil {\n\t\treturn nil, fmt.Errorf(\"transactionContext参数不能为nil\")\n"}},
      // What the queries ask of the database: Remove deletes the row of the
      // model's key alone; FindOne takes go-pg's text for no row as a
      // missing resource; Find lists the newest first, from the first row
      // and 20 rows unless the options give an offset or limit of 0 or more.
      {{"--mn", "user", "--pf", "pg"},
       "pkg/infrastructure/repository/pg_user_repository.go",
       {"\tif _, err := tx.Model(userModel).WherePK().Delete(); err != nil {\n\t\treturn user, err\n\t}\n",
        "\t\tif err.Error() == \"pg: no rows in result set\" {\n\t\t\treturn nil, fmt.Errorf(\"没有此资源\")\n",
        "\tif offset, ok := queryOptions[\"offset\"]; ok {\n\t\toffset := offset.(int)\n\t\tif offset > -1 {\n"
        "\t\t\tquery = query.Offset(offset)\n\t\t}\n\t} else {\n\t\tquery = query.Offset(0)\n\t}\n",
        "\tif limit, ok := queryOptions[\"limit\"]; ok {\n\t\tlimit := limit.(int)\n\t\tif limit > -1 {\n"
        "\t\t\tquery = query.Limit(limit)\n\t\t}\n\t} else {\n\t\tquery = query.Limit(20)\n\t}\n",
        "\tif count, err := query.Order(\"id DESC\").SelectAndCount(); err != nil {\n"}},
      {{"--mn", "user", "--pf", "pg"},
       kRepoFactory,
       {"package factory\n\nfunc CreateUserRepository(options map[string]interface{}) (domain.UserRepository, error) {\n"
        "\tvar transactionContext *pg.TransactionContext\n"
        "\tif value, ok := options[\"transactionContext\"]; ok {\n"
        "\t\ttransactionContext = value.(*pg.TransactionContext)\n\t}\n"
        "\treturn repository.NewUserRepository(transactionContext)\n}\n"}},
      // Only an id: empty update lists, the identity as the one argument.
      {{"--mn", "onlyId", "--pf", "pg"},
       "pkg/infrastructure/repository/pg_only_id_repository.go",
       {"tx.QueryOne(pg.Scan(&onlyId.Id), \"INSERT INTO only_ids (id) VALUES (DEFAULT) RETURNING id\"); err",
        "tx.QueryOne(pg.Scan(), \"UPDATE only_ids SET  WHERE id=? RETURNING \", onlyId.Identify()); err"}},
      {{"--mn", "arrId", "--pf", "pg"},
       "pkg/infrastructure/repository/pg_arr_id_repository.go",
       {"pg.Scan(pg.Array(&arrId.Id), &arrId.Name), \"INSERT INTO arr_ids (id, name) VALUES (DEFAULT, ?) RETURNING "
        "id, name\", arrId.Name)",
        "\tarrIdModel.Id = arrId.Identify().([]string)\n", "\tif arrIdModel.Id == nil {\n"}},
      {{"--mn", "arrId", "--pf", "pg"}, "pkg/infrastructure/pg/models/arr_id.go", {"\tId        []string `pg:\",array\"`\n"}},
      {{"--mn", "orderItem", "--pp", "order/item", "--pf", "pg"},
       "pkg/infrastructure/repository/pg_order_item_repository.go",
       {"\t\"example.com/demo/pkg/domain/order/item\"\n",
        "Save(orderItem *item.OrderItem) (*item.OrderItem, error) {\n",
        "\"INSERT INTO order_items (id, title) VALUES (DEFAULT, ?) RETURNING id, title\""}},
      {{"--mn", "orderItem", "--pp", "order/item", "--pf", "pg"},
       kRepoFactory,
       {"func CreateOrderItemRepository(options map[string]interface{}) (item.OrderItemRepository, error) {\n"}},
      {{"--mn", "audit", "--mt", "domainService", "--pf", "pg"},
       "pkg/infrastructure/domain_service/pg_audit_service.go",
       {"package domain_service\n\nimport (\n\t\"fmt\"\n\n\tpgTransaction \"github.com/quorvel/morvath/transaction/pg\"\n)\n\n"
        "type AuditService struct {\n\ttransactionContext *pgTransaction.TransactionContext\n}\n\n"
        "func NewAuditService(transactionContext *pgTransaction.TransactionContext) (*AuditService, error) {\n"}},
      {{"--mn", "audit", "--mt", "domainService", "--pf", "pg"},
       kServiceFactory,
       {"package factory\n\nfunc CreateAuditService(options map[string]interface{}) (service.AuditService, error) {\n"
        "\tvar transactionContext *pgTransaction.TransactionContext\n"
        "\tif value, ok := options[\"transactionContext\"]; ok {\n"
        "\t\ttransactionContext = value.(*pgTransaction.TransactionContext)\n\t}\n"
        "\treturn domainService.NewAuditService(transactionContext)\n}\n"}},
  };
  CheckTexts(std::begin(cases), std::end(cases));
}

TEST(DomainCommand, BeegoFiles) {
  const TextCase cases[] = {
      // The model flattens after the entity did: nested names carry their
      // prefix twice.
      {{"--mn", "account", "--pf", "beego"},
       "pkg/infrastructure/beego/models/account.go",
       {"package models\n\nimport \"github.com/astaxie/beego/orm\"\n\nfunc init() {\n"
        "\torm.RegisterModel(new(Account))\n}\n\ntype Account struct {\n"
        "\tId                 int64  `domain:\"path(Id)\" orm:\"pk\"`\n"
        "\tName               string `domain:\"path(Name)\"`\n"
        "\tAddressAddressCity string `domain:\"path(Address.Address.City)\"`\n}\n\n"
        "func (account *Account) TableName() string {\n\treturn \"accounts\"\n}\n"}},
      {{"--mn", "account", "--pf", "beego"},
       "pkg/infrastructure/repository/beego_account_repository.go",
       {"\t\"example.com/demo/pkg/domain\"\n", "\t\"example.com/demo/pkg/infrastructure/beego/models\"\n",
        "\t\"github.com/astaxie/beego/orm\"\n", "\tbeegoPersistent \"github.com/quorvel/morvath/persistent/beego\"\n",
        "\tbeegoTransaction \"github.com/quorvel/morvath/transaction/beego\"\n",
        "func (repository *AccountRepository) getOrmer() orm.Ormer {\n",
        "func (repository *AccountRepository) Save(account *domain.Account) (*domain.Account, error) {\n",
        "\tif accountModel.Id == 0 {\n", "\t\taccountModel.Id = id\n\t\taccount.Id = id\n",
        "QueryTable(\"accounts\")", "queryOptions[\"accountId\"]", "qs.OrderBy(\"-Id\").All(&accountModels)",
        "func NewAccountRepository(transactionContext *beegoTransaction.TransactionContext) *AccountRepository {\n"},
       {"strconv"}},
      // Find reads its offset and limit under the query record's field
      // names, which the service turns into the options' keys: from the
      // first row and 20 rows unless they give 0 or more.
      {{"--mn", "account", "--pf", "beego"},
       "pkg/infrastructure/repository/beego_account_repository.go",
       {"\tif offset, ok := queryOptions[\"Offset\"]; ok {\n\t\toffset := offset.(int)\n\t\tif offset > -1 {\n"
        "\t\t\tqs = qs.Offset(offset)\n\t\t}\n\t} else {\n\t\tqs = qs.Offset(0)\n\t}\n",
        "\tif limit, ok := queryOptions[\"Limit\"]; ok {\n\t\tlimit := limit.(int)\n\t\tif limit > -1 {\n"
        "\t\t\tqs = qs.Limit(limit)\n\t\t}\n\t} else {\n\t\tqs = qs.Limit(20)\n\t}\n"}},
      {{"--mn", "account", "--pf", "beego"},
       kRepoFactory,
       {"package factory\n\nfunc CreateAccountRepository(options map[string]interface{}) (domain.AccountRepository, error) {\n"
        "\tvar transactionContext *beegoTransaction.TransactionContext\n"
        "\tif value, ok := options[\"transactionContext\"]; ok {\n"
        "\t\ttransactionContext = value.(*beegoTransaction.TransactionContext)\n\t}\n"
        "\treturn repository.NewAccountRepository(transactionContext), nil\n}\n"}},
      // With a parent path the entity's own folder is imported as domain.
      {{"--mn", "account", "--pf", "beego", "--pp", "sales"},
       "pkg/infrastructure/repository/beego_account_repository.go",
       {"\tdomain \"example.com/demo/pkg/domain/sales\"\n"}},
      // A string identity is set from the generated number as text.
      {{"--mn", "strId", "--pf", "beego"},
       "pkg/infrastructure/repository/beego_str_id_repository.go",
       {"\t\"strconv\"\n", "\tif strIdModel.Id == \"\" {\n", "\t\tstrIdModel.Id = strconv.FormatInt(id, 10)\n"}},
      // A schema used by two children: one attribute under both names, so
      // the tag written last is on both fields.
      {{"--mn", "place", "--pf", "beego"},
       "pkg/infrastructure/beego/models/place.go",
       {"\tHomeWorkHomeCity     string `domain:\"path(Work.Home.Work.Home.City)\"`\n"
        "\tWorkHomeWorkHomeCity string `domain:\"path(Work.Home.Work.Home.City)\"`\n"}},
  };
  CheckTexts(std::begin(cases), std::end(cases));
}

TEST(DomainCommand, SecondRunSkipsFilesAndAddsNoSecondFactoryFunction) {
  struct Case {
    std::vector<std::string> flags;
    std::string factory, func;
  } cases[] = {
      {{"--mn", "user", "--pf", "pg"}, kRepoFactory, "func CreateUserRepository("},
      {{"--mn", "account", "--pf", "beego"}, kRepoFactory, "func CreateAccountRepository("},
      {{"--mn", "audit", "--mt", "domainService", "--pf", "pg"}, kServiceFactory, "func CreateAuditService("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.func);
    Project p;
    ASSERT_EQ(p.Domain(c.flags).status, 0);
    auto files = ListFiles(p.root);
    std::string factory = p.Read(c.factory);
    RunResult again = p.Domain(c.flags);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(ListedPaths(again.out, p.root).empty()) << again.out;
    EXPECT_EQ(p.Read(c.factory), factory);
    EXPECT_EQ(Count(p.Read(c.factory), c.func), 1u);
    EXPECT_EQ(ListFiles(p.root), files);
  }
  // Another entity's function is still appended beside the first.
  Project p;
  ASSERT_EQ(p.Domain({"--mn", "user", "--pf", "pg"}).status, 0);
  RunResult other = p.Domain({"--mn", "account", "--pf", "beego"});
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(ListedPaths(other.out, p.root),
            (std::vector<std::string>{kRepoFactory, "pkg/domain/account.go", "pkg/infrastructure/beego/models/account.go",
                                      "pkg/infrastructure/repository/beego_account_repository.go"}));
  std::string factory = p.Read(kRepoFactory);
  EXPECT_EQ(Count(factory, "func CreateUserRepository("), 1u);
  EXPECT_EQ(Count(factory, "func CreateAccountRepository("), 1u);
  EXPECT_EQ(GoToolsListing(p.root, {kRepoFactory}), "");
}

// Only a function of that name (not a method, not a mention in a comment
// or another function) keeps the factory function out.
TEST(DomainCommand, FactoryFunctionIsAppendedUnlessTheFileDefinesIt) {
  struct Case {
    std::string existing;
    bool appended;
  } cases[] = {
      {"package factory\n\n// CreateUserRepository is written by hand.\nfunc CreateUserRepository() {}\n", false},
      {"package factory\n\ntype F struct{}\n\nfunc (f *F) CreateUserRepository() {}\n", true},
      {"package factory\n\n// func CreateUserRepository(\nfunc CreateUserRepositoryV2() {}\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    Project p;
    p.dir.Write("out/demo/" + kRepoFactory, c.existing);
    RunResult r = p.Domain({"--mn", "user", "--pf", "pg"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto listed = ListedPaths(r.out, p.root);
    EXPECT_EQ(std::find(listed.begin(), listed.end(), kRepoFactory) != listed.end(), c.appended);
    std::string text = p.Read(kRepoFactory);
    EXPECT_EQ(Contains(text, "return repository.NewUserRepository(transactionContext)"), c.appended) << text;
    if (!c.appended) { EXPECT_EQ(text, c.existing); }
  }
}

// The factory function alone would be a source without a package clause:
// without the skeleton's factory file the request is refused before any
// file of it is written, or a later run would append to a file that can
// never be finished.
TEST(DomainCommand, FactoryFileMissingIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> flags;
    std::string factory;
  } cases[] = {
      {{"--mn", "user", "--pf", "pg"}, kRepoFactory},
      {{"--mn", "user", "--pf", "beego", "--pp", "sales"}, kRepoFactory},
      {{"--mn", "audit", "--mt", "domainService", "--pf", "pg"}, kServiceFactory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags[1] + " " + c.flags.back());
    TempDir dir;
    WriteDemo(dir);
    std::vector<std::string> args = {"gen", "-e", dir.path() + "/", "-c", dir.path() + "/out/", "-n", "demo", "domain"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    RunResult r = RunQuorvel(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "没有找到工厂文件: " + dir.path() + "/out/demo/" + c.factory + "，请先用go-project生成项目脚手架");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out"));
  }
}

// A parent path ending in "/" names no package: the written file fails Go
// finishing, and the request fails with that step's message.
TEST(DomainCommand, ParentPathEndingInSlashFailsInGoFinishing) {
  Project p;
  RunResult r = p.Domain({"--mn", "user", "--pp", "sales/"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("sales/user.go"), std::string::npos) << r.err;
  // Shown in the error, not left under the file's name to be skipped later.
  EXPECT_TRUE(Contains(r.err, "type User struct {")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(p.root + "pkg/domain/sales/user.go"));
}

// The bundled example: every combination the example script and the
// application service rely on, in one project, in the Go tools' layout.
TEST(DomainCommand, ExamplePackage) {
  TempDir out;
  std::string code = out.path() + "/";
  std::string root = code + "shop/";
  auto run = [&](std::vector<std::string> flags) {
    std::vector<std::string> args = {"gen", "-e", ExamplesDir(), "-c", code, "-n", "shop"};
    args.insert(args.end(), flags.begin(), flags.end());
    return RunQuorvel(args);
  };
  ASSERT_EQ(run({"go-project", "--pf", "pg"}).status, 0);
  struct Case {
    std::vector<std::string> flags;
    std::vector<std::string> want;
  } cases[] = {
      {{"domain", "--mn", "order", "--pf", "pg"},
       {kRepoFactory, "pkg/domain/order.go", "pkg/infrastructure/pg/models/order.go",
        "pkg/infrastructure/repository/pg_order_repository.go"}},
      {{"domain", "--mn", "customer", "--pf", "beego"},
       {kRepoFactory, "pkg/domain/customer.go", "pkg/infrastructure/beego/models/customer.go",
        "pkg/infrastructure/repository/beego_customer_repository.go"}},
      {{"domain", "--mn", "Address", "--mt", "valueObject"}, {"pkg/domain/address.go"}},
      {{"domain", "--mn", "OrderLine", "--mt", "valueObject"}, {"pkg/domain/order_line.go"}},
      {{"domain", "--mn", "pricing", "--mt", "domainService", "--pf", "pg"},
       {kServiceFactory, "pkg/domain/service/pricing.go", "pkg/infrastructure/domain_service/pg_pricing_service.go"}},
  };
  std::vector<std::string> all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags[2]);
    RunResult r = run(c.flags);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ListedPaths(r.out, root), c.want);
    all.insert(all.end(), c.want.begin(), c.want.end());
  }
  EXPECT_EQ(GoToolsListing(root, all), "");
  std::string order = ReadFile(root + "pkg/domain/order.go");
  EXPECT_TRUE(Contains(order, "\t\torder.CreatedAt = createdAt.(time.Time)\n")) << order;
  EXPECT_TRUE(Contains(order, "\t\torder.Lines = lines.([]*OrderLine)\n")) << order;
  EXPECT_TRUE(Contains(order, "\t\torder.Paid = paid.(bool)\n")) << order;
  std::string customer = ReadFile(root + "pkg/domain/customer.go");
  EXPECT_TRUE(Contains(customer, "\t\tcustomer.Address.City = city.(string)\n")) << customer;
}

// The built program's web service on a free loopback port, for one test.
class HttpServer {
 public:
  bool up() const { return program_.port() != 0; }

  nlohmann::json PostDomain(const Project& p, const std::string& body) const {
    httplib::Client c("127.0.0.1", program_.port());
    c.set_read_timeout(60);
    httplib::Headers h = {{"X-Zints-Path", p.design}, {"X-Code-Path", p.code}, {"X-Zint-Name", "demo"}};
    auto res = c.Post("/sorvane/domain", h, body, "application/json");
    if (!res || res->status != 200) return nullptr;
    return nlohmann::json::parse(res->body, nullptr, false);
  }

 private:
  HttpProgram program_;
};

std::vector<std::string> FilePaths(const nlohmann::json& body, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& p : body["data"]["filePaths"]) {
    std::string s = p.get<std::string>();
    out.push_back(s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : s);
  }
  return out;
}

TEST(DomainEndpoint, WritesWhatTheCommandLineWrites) {
  HttpServer server;
  ASSERT_TRUE(server.up());
  struct Case {
    std::string body;
    std::vector<std::string> flags;
  } cases[] = {
      {R"({"modelName":"account","modelType":"entity","persistenceFramework":"beego"})",
       {"--mn", "account", "--pf", "beego"}},
      {R"({"modelName":"user","modelType":"entity","persistenceFramework":"pg","parentPath":"order/item"})",
       {"--mn", "user", "--pf", "pg", "--pp", "order/item"}},
      {R"({"modelName":"Address","modelType":"valueObject","persistenceFramework":"pg"})",
       {"--mn", "Address", "--mt", "valueObject", "--pf", "pg"}},
      {R"({"modelName":"audit","modelType":"domainService","persistenceFramework":"pg"})",
       {"--mn", "audit", "--mt", "domainService", "--pf", "pg"}},
      {R"({"modelName":"user","modelType":"Entity","persistenceFramework":"pg"})",
       {"--mn", "user", "--mt", "Entity", "--pf", "pg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Project web, cli;
    nlohmann::json reply = server.PostDomain(web, c.body);
    ASSERT_EQ(reply["code"], 0) << reply.dump();
    RunResult r = cli.Domain(c.flags);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FilePaths(reply, web.root), ListedPaths(r.out, cli.root));
    auto files = ListFiles(web.root);
    EXPECT_EQ(files, ListFiles(cli.root));
    for (const auto& f : files) {
      // The skeleton's web framework settings hold a fresh key each time.
      if (f == "conf/app.conf") continue;
      SCOPED_TRACE(f);
      EXPECT_EQ(ReadFile(web.root + f), ReadFile(cli.root + f));
    }
    // Again: every file exists, no factory function is added twice.
    nlohmann::json again = server.PostDomain(web, c.body);
    EXPECT_EQ(again["code"], 0);
    EXPECT_TRUE(again["data"]["filePaths"].is_array() && again["data"]["filePaths"].empty()) << again.dump();
  }
}

TEST(DomainEndpoint, FailuresAreReportedAndWriteNothing) {
  HttpServer server;
  ASSERT_TRUE(server.up());
  struct Case {
    std::string body;
    int code;
    std::string msgPrefix;
  } cases[] = {
      {R"({"modelName":"nobody","modelType":"entity"})", 500, "没有找到schema: nobody"},
      {R"({"modelName":"user","modelType":"entity","parentPath":"../../x"})", 500, "領域模型父模块路径不能用作Go导入路径: "},
      {R"({"modelName":"../../x","modelType":"domainService","persistenceFramework":"pg"})", 500,
       "領域模型名称不能用作文件名: "},
      {R"({"modelName":"user"})", 501, "ModelType.Required."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Project p;
    auto before = ListFiles(p.dir.path());
    nlohmann::json reply = server.PostDomain(p, c.body);
    EXPECT_EQ(reply["code"], c.code) << reply.dump();
    EXPECT_EQ(reply["msg"].get<std::string>().rfind(c.msgPrefix, 0), 0u) << reply.dump();
    EXPECT_EQ(ListFiles(p.dir.path()), before);
  }
}

}  // namespace
}  // namespace quorvel::sorvane::testing
