// The names that generated Scala files use unqualified beside the domain
// model's types, and the design names that would shadow them. The
// generated files of the example and of a package with every kind of field
// and method are read for the names they use; each must be one that the
// policy for type names refuses, so that a template that starts using a
// new name cannot go unnoticed. Then design types named so are refused by
// every sub-command that would write them, and nothing is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "kindrel/depot_design.h"
#include "support/files.h"
#include "support/process.h"

namespace quorvel::kindrel::testing {
namespace {

namespace fs = std::filesystem;
using ::quorvel::testing::QuorvelBin;
using ::quorvel::testing::ReadFile;
using ::quorvel::testing::RunProcess;

class NamesInUse : public ::testing::Test {
 protected:
  void SetUp() override {
    ::quorvel::codegen::InitNamingTables();
    base = fs::temp_directory_path() / ("quorvel-names-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
  }
  void TearDown() override {
    if (std::getenv("QUORVEL_KEEP_OUTPUT") == nullptr) fs::remove_all(base);
  }

  ::quorvel::testing::ProcessResult Gen(const std::string& zints, const std::string& zint, const fs::path& code,
                                        std::vector<std::string> args) {
    std::vector<std::string> all = {"gen", "-e", zints, "-c", code.string() + "/", "-n", zint};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(QuorvelBin(), all);
  }

  fs::path base;
};

// The identifiers a Scala source uses unqualified, outside its texts,
// comments and package and import lines, with the backquoted ones left out
// (they name design fields). An identifier is a run of ASCII letters,
// digits and "_" and of the bytes of other characters; one after a dot is
// a member of what precedes it.
std::set<std::string> Identifiers(std::string text) {
  text = std::regex_replace(text, std::regex(R"("""[\s\S]*?""")"), "\"\"");
  text = std::regex_replace(text, std::regex(R"("(\\.|[^"\\\n])*")"), "\"\"");
  text = std::regex_replace(text, std::regex(R"(//[^\n]*)"), "");
  text = std::regex_replace(text, std::regex(R"((^|\n)\s*(package|import) [^\n]*)"), "\n");
  text = std::regex_replace(text, std::regex("`[^`]*`"), "x");
  std::set<std::string> out;
  std::string word;
  bool qualified = false;
  char before = ' ';
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '_' || c >= 0x80) {
      if (word.empty()) qualified = before == '.';
      word += static_cast<char>(c);
    } else {
      if (!word.empty() && !qualified) out.insert(word);
      word.clear();
    }
    before = static_cast<char>(c);
  }
  if (!word.empty() && !qualified) out.insert(word);
  return out;
}

TEST_F(NamesInUse, EveryNameTheFilesUseBesideTheModelsTypesIsRefused) {
  WriteDepotDesign(base / "zints/depot");
  const std::string depot = (base / "zints").string() + "/";
  const std::string shop = std::string(QUORVEL_SOURCE_DIR) + "/examples/";
  struct Run {
    std::string zints, zint, code;
    std::vector<std::string> args;
  };
  std::vector<Run> runs;
  for (const std::string s : {"customer", "order"}) {
    runs.push_back({shop, "shop", "shop", {"akka-actor", "--at", "entityBehavior", "--an", s, "--pn", s}});
    runs.push_back({shop, "shop", "shop", {"akka-actor", "--at", "serviceBehavior", "--an", s, "--pn", s}});
    runs.push_back({shop, "shop", "shop-shard", {"akka-actor", "--at", "shardRepositoryBehavior", "--an", s, "--pn", s}});
    runs.push_back({shop, "shop", "shop", {"akka-domain", "--mn", s}});
    runs.push_back({shop, "shop", "shop", {"akka-http", "--rn", s, "--sfn", s, "--mn", s}});
    runs.push_back({shop, "shop", "shop", {"akka-read", "--mn", s, "--pf", "slick"}});
  }
  runs.push_back({depot, "depot", "depot", {"akka-actor", "--at", "entityBehavior", "--an", "item", "--pn", "item"}});
  runs.push_back({depot, "depot", "depot", {"akka-actor", "--at", "serviceBehavior", "--an", "item", "--pn", "item"}});
  runs.push_back(
      {depot, "depot", "depot-shard", {"akka-actor", "--at", "shardRepositoryBehavior", "--an", "item", "--pn", "item"}});
  runs.push_back({depot, "depot", "depot", {"akka-domain", "--mn", "item"}});
  runs.push_back({depot, "depot", "depot", {"akka-http", "--rn", "shelf", "--sfn", "item", "--mn", "item"}});
  runs.push_back({depot, "depot", "depot", {"akka-read", "--mn", "item", "--pf", "slick"}});
  for (const Run& r : runs) {
    auto result = Gen(r.zints, r.zint, base / "code" / r.code, r.args);
    ASSERT_EQ(result.status, 0) << r.args[0] << ": " << result.err;
  }

  // The first-upper forms of the designs' names: whatever holds one is
  // made from the design.
  std::vector<std::string> designNames = {"Shop", "Depot", "Shelf"};
  for (const std::string name : {"customer", "order", "Address", "OrderLine", "Audit", "item", "Line", "Place", "Geo"}) {
    designNames.push_back(::quorvel::codegen::CamelCase(name, true, false));
  }
  for (const fs::path& dir : {fs::path(shop) / "shop/services", base / "zints/depot/services"}) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (e.path().parent_path().filename() == "methods") {
        designNames.push_back(::quorvel::codegen::CamelCase(e.path().stem().string(), true, false));
      }
    }
  }
  auto fromDesign = [&](const std::string& word) {
    for (const std::string& d : designNames) {
      if (word.find(d) != std::string::npos) return true;
    }
    return false;
  };

  // The files where the domain model's types are in scope: the domain
  // model itself and every file that imports one.
  const std::regex domainImport(R"(\nimport [\w.]+\.domain\.\w+\._\n)");
  const std::regex domainPackage(R"(^\npackage [\w.]+\.domain\n)");
  std::map<std::string, std::string> unrefused;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(base / "code")) {
    if (!e.is_regular_file() || e.path().extension() != ".scala") continue;
    const std::string text = ReadFile(e.path());
    if (!std::regex_search(text, domainImport) && !std::regex_search(text, domainPackage)) continue;
    ++files;
    for (const std::string& word : Identifiers(text)) {
      if (!(word[0] >= 'A' && word[0] <= 'Z') || fromDesign(word)) continue;
      if (!::quorvel::codegen::policy::IsScalaNameInUse(word)) unrefused[word] = e.path().filename().string();
    }
  }
  EXPECT_GT(files, 40);
  std::string shown;
  for (const auto& [word, file] : unrefused) shown += word + " (" + file + ")\n";
  EXPECT_EQ(shown, "") << "names the generated files use that a design type could shadow";
}

// A design type named like one of those names is refused, the message names
// it, and nothing is written.
TEST_F(NamesInUse, DesignTypesThatWouldShadowThemAreRefused) {
  struct Case {
    std::string schema;   // the name of a schema the entity holds
    std::string service;  // the name of the entity's schema and service
  };
  // Scala's and Java's names first, then the names of the libraries and of
  // the generated files themselves.
  const Case cases[] = {{"String", "item"},  {"Map", "item"},    {"List", "item"},   {"Option", "item"},
                        {"Future", "item"},  {"Long", "item"},   {"Int", "item"},    {"Boolean", "item"},
                        {"Double", "item"},  {"Seq", "item"},    {"Set", "item"},    {"Any", "item"},
                        {"Unit", "item"},    {"Some", "item"},   {"uUID", "item"},   {"State", "item"},
                        {"Entity", "item"},  {"Line", "list"},   {"Line", "uUID"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema + " " + c.service);
    const fs::path zint = base / "zints" / c.service;
    fs::remove_all(base);
    WriteDesignFile(zint / "project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: p\n");
    WriteDesignFile(zint / ("schemas/" + c.schema + ".yaml"),
                    "version: v1\nkind: Schema\nmetadata:\n  name: " + c.schema +
                        "\n  attributes:\n    - name: label\n      required: true\n");
    WriteDesignFile(zint / ("schemas/" + c.service + ".yaml"),
                    "version: v1\nkind: Schema\nmetadata:\n  name: " + c.service + "\n  attributes:\n    - name: " +
                        c.service + "Id\n      required: true\n    - name: part\n      type:\n        schema: " + c.schema +
                        "\n");
    WriteDesignFile(zint / ("services/" + c.service + "/service.yaml"),
                    "version: v1\nkind: Service\nmetadata:\n  name: " + c.service + "\n");
    const std::string U = ::quorvel::codegen::CamelCase(c.service, true, false);
    WriteDesignFile(zint / ("services/" + c.service + "/methods/create" + U + ".yaml"),
                    "version: v1\nkind: Method\nmetadata:\n  name: create" + U +
                        "\n  type: command\n  description: d\n  payload:\n    - name: part\n      type:\n        schema: " + c.schema + "\n");
    WriteDesignFile(zint / ("api/http/" + c.service + ".yaml"),
                    "version: v1\nkind: HttpApi\nmetadata:\n  service: " + c.service + "\n  path: /x\n  endpoints:\n"
                    "    - method: create" + U + "\n      route:\n        post: /\n");
    const bool entityShadows = ::quorvel::codegen::policy::IsScalaNameInUse(U);
    const std::string refused = entityShadows ? c.service : c.schema;
    const std::vector<std::vector<std::string>> commands = {
        {"akka-actor", "--at", "entityBehavior", "--an", c.service, "--pn", "m"},
        {"akka-actor", "--at", "serviceBehavior", "--an", c.service, "--pn", "m"},
        {"akka-actor", "--at", "shardRepositoryBehavior", "--an", c.service, "--pn", "m"},
        {"akka-domain", "--mn", c.service},
        {"akka-http", "--rn", c.service, "--sfn", "m"},
        {"akka-read", "--mn", c.service, "--pf", "slick"},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(command[0] + " " + command[2]);
      const fs::path code = base / "code";
      auto r = Gen((base / "zints").string() + "/", c.service, code, command);
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.err.find("不能用作Scala类型名: \"" + refused + "\""), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(code / c.service / "src")) << r.out;
    }
  }
}

// Designs whose Scala files could not agree are refused by the
// sub-commands that would write those files, with a message naming what is
// refused, and nothing is written; the sub-commands whose files do not
// depend on it still write theirs. The cases are edits of the example
// package: a field named like a name that the generated code declares in
// the same place (a message's reply address, an event's time, the update's
// own variable, the names of the Slick files, the route's request body and
// list payload), a method whose type contradicts its role, and a model that
// is not the service's entity.
TEST_F(NamesInUse, DesignsTheFilesCannotServeAreRefused) {
  const fs::path shop = fs::path(QUORVEL_SOURCE_DIR) / "examples/shop";
  auto field = [](const std::string& name) {
    return "    - name: " + name + "\n      type:\n        primitive: string\n";
  };
  struct Edit {
    std::string file;   // below the package
    std::string after;  // the text the insertion follows, or that is replaced
    std::string text;
    bool replace = false;
  };
  struct Case {
    std::string label;
    std::vector<Edit> edits;
    std::vector<std::string> command;
    std::string refusal;  // empty: the command writes its files
  };
  const std::string create = "services/customer/methods/createCustomer.yaml";
  const std::string update = "services/customer/methods/updateCustomer.yaml";
  const std::string model = "schemas/customer.yaml";
  const std::string api = "api/http/customer.yaml";
  const std::vector<std::string> entity = {"akka-actor", "--at", "entityBehavior", "--an", "customer", "--pn", "c"};
  const std::vector<std::string> service = {"akka-actor", "--at", "serviceBehavior", "--an", "customer", "--pn", "c"};
  const std::vector<std::string> shard = {"akka-actor", "--at", "shardRepositoryBehavior", "--an", "customer", "--pn", "c"};
  const std::vector<std::string> domain = {"akka-domain", "--mn", "customer"};
  const std::vector<std::string> http = {"akka-http", "--rn", "customer", "--sfn", "c"};
  const std::vector<std::string> slick = {"akka-read", "--mn", "customer", "--pf", "slick"};
  const std::vector<std::string> other = {"akka-read", "--mn", "customer", "--pf", "other"};
  const std::string taken = "的字段名称不能用作生成的Scala代码在同一处自用的名称: ";
  const Case cases[] = {
      {"replyTo", {{create, "  payload:\n", field("replyTo")}}, entity, "方法createCustomer" + taken + "\"replyTo\""},
      {"replyTo", {{create, "  payload:\n", field("replyTo")}}, service, "方法createCustomer" + taken + "\"replyTo\""},
      {"replyTo", {{create, "  payload:\n", field("replyTo")}}, shard, ""},
      {"replyTo", {{create, "  payload:\n", field("replyTo")}}, domain, ""},
      {"occurredOn", {{create, "  payload:\n", field("occurredOn")}}, domain, "方法createCustomer" + taken + "\"occurredOn\""},
      {"occurredOn", {{create, "  payload:\n", field("occurredOn")}}, entity, "方法createCustomer" + taken + "\"occurredOn\""},
      {"occurredOn", {{create, "  payload:\n", field("occurredOn")}}, service, ""},
      {"updatedCustomer", {{update, "  payload:\n", field("updatedCustomer")}}, domain,
       "方法updateCustomer" + taken + "\"updatedCustomer\""},
      {"result", {{model, "  attributes:\n", field("result")}}, slick, "读模型customer" + taken + "\"result\""},
      {"offset", {{model, "  attributes:\n", field("offset")}}, slick, "读模型customer" + taken + "\"offset\""},
      {"tag", {{model, "  attributes:\n", field("tag")}}, slick, "读模型customer" + taken + "\"tag\""},
      {"customer", {{model, "  attributes:\n", field("customer")}}, slick, "读模型customer" + taken + "\"customer\""},
      {"result", {{model, "  attributes:\n", field("result")}}, other, ""},
      {"result", {{model, "  attributes:\n", field("result")}}, http, ""},
      {"payloadData",
       {{api, "        get: /\n      params:\n", "        - name: payloadData\n          type:\n            primitive: string\n"}},
       http, "http接口listCustomer的参数名称不能用作生成的Scala代码在同一处自用的名称: \"payloadData\""},
      {"requestBody", {{api, "put: /{customerId}", "put: /{customerId}/{requestBody}", true}}, http,
       "http接口updateCustomer的参数名称不能用作生成的Scala代码在同一处自用的名称: \"requestBody\""},
      // The roles go by the names; the types must agree with them.
      {"create as a query", {{create, "type: command", "type: query", true}}, entity,
       "方法createCustomer的类型须为command: \"query\""},
      {"create as a query", {{create, "type: command", "type: query", true}}, shard,
       "方法createCustomer的类型须为command: \"query\""},
      {"create as a query", {{create, "type: command", "type: query", true}}, http,
       "方法createCustomer的类型须为command: \"query\""},
      {"update as Command", {{update, "type: command", "type: Command", true}}, service,
       "方法updateCustomer的类型须为command: \"Command\""},
      {"get as a command", {{"services/customer/methods/getCustomer.yaml", "type: query", "type: command", true}},
       service, "方法getCustomer的类型不能是command"},
      {"create as a query", {{create, "type: command", "type: query", true}}, domain, ""},
      // The HTTP files format the service's entity.
      {"another model", {}, {"akka-http", "--rn", "customer", "--sfn", "c", "--mn", "order"},
       "模型order不是服务customer的实体: 两者的Scala类名须相同"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " / " + c.command[0] + " " + c.command[2]);
    fs::remove_all(base);
    fs::create_directories(base / "zints");
    fs::copy(shop, base / "zints/shop", fs::copy_options::recursive);
    for (const Edit& e : c.edits) {
      const fs::path file = base / "zints/shop" / e.file;
      std::string text = ReadFile(file);
      const size_t at = text.find(e.after);
      ASSERT_NE(at, std::string::npos) << e.file << ": " << e.after;
      if (e.replace) {
        text.replace(at, e.after.size(), e.text);
      } else {
        text.insert(at + e.after.size(), e.text);
      }
      WriteDesignFile(file, text);
    }
    const fs::path code = base / "code";
    auto r = Gen((base / "zints").string() + "/", "shop", code, c.command);
    // The output folder is the code folder followed by the package's name;
    // a refusal writes nothing into it.
    if (c.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(fs::exists(code / "shop/src"));
    } else {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_EQ(r.err, c.refusal);
      EXPECT_FALSE(fs::exists(code / "shop/src")) << r.out;
    }
  }
}

}  // namespace
}  // namespace quorvel::kindrel::testing
