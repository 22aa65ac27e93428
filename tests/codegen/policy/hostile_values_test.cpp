// Names and texts that real users type, through the built program: every
// Go and Scala sub-command either writes sources that the languages' own
// parsers read, with every design text still a text, or refuses the value
// with exit status 1, a message that names it, and nothing written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "codegen/policy/sources.h"
#include "platform/gostr/gostr.h"

namespace quorvel::policy_testing {
namespace {

using ::quorvel::testing::QuorvelBin;
using ::quorvel::testing::ProcessResult;
using ::quorvel::testing::RunProcess;

// The text that must stay a text wherever it lands: in a Scala literal it
// would end the literal and call sys.exit if it were written as it is.
const std::string kInjection = "x\"); sys.exit(1); (\"";
// Quotes, a backslash and an interpolation sign.
const std::string kQuoted = "say \"hi\" \\ $x";

std::string Method(const std::string& name, const std::string& type) {
  return "version: v1\nkind: Method\nmetadata:\n  name: " + name + "\n  type: " + type +
         "\n  description: '" + kInjection +
         "'\n  payload:\n"
         "    - name: order-itemId\n      type:\n        primitive: string\n      required: true\n"
         "    - name: type\n      description: '" +
         kQuoted +
         "'\n      type:\n        primitive: string\n"
         "    - name: first-name\n      type:\n        primitive: string\n";
}

// A design whose names are Scala keywords or hold hyphens and whose texts
// hold quotes, backslashes and dollar signs, under the project name given.
void WriteHostileDesign(const fs::path& dir, const std::string& projectName) {
  WriteFile(dir / "project.yaml",
            "version: v1\nkind: Project\nmetadata:\n  name: '" + projectName + "'\n  repository: example.com/hx\n"
                "  contact:\n    name: hx\n    email: hx@example.com\n");
  WriteFile(dir / "schemas/order-item.yaml",
            "version: v1\nkind: Schema\nmetadata:\n  name: order-item\n  description: '" + kInjection +
                "'\n  attributes:\n"
                "    - name: id\n      type:\n        primitive: int64\n"
                "    - name: order-itemId\n      type:\n        primitive: string\n      required: true\n"
                "    - name: type\n      description: '" +
                kQuoted +
                "'\n      type:\n        primitive: string\n"
                "    - name: val\n      type:\n        primitive: int64\n"
                "    - name: first-name\n      type:\n        primitive: string\n");
  WriteFile(dir / "services/order-item/service.yaml",
            "version: v1\nkind: Service\nmetadata:\n  name: order-item\n  description: '" + kQuoted + "'\n");
  for (auto [name, type] : {std::pair{"createOrderItem", "command"}, {"updateOrderItem", "command"},
                            {"removeOrderItem", "command"}, {"getOrderItem", "query"},
                            {"listOrderItem", "query"}, {"searchOrderItem", "query"},
                            {"approve-order-item", "command"}}) {
    WriteFile(dir / "services/order-item/methods" / (std::string(name) + ".yaml"), Method(name, type));
  }
  WriteFile(dir / "api/http/order-item.yaml",
            "version: v1\nkind: HttpApi\nmetadata:\n  service: order-item\n  path: '/it\"ems'\n  endpoints:\n"
            "    - method: createOrderItem\n      route:\n        post: /\n"
            "    - method: getOrderItem\n      route:\n        get: /{id}\n"
            "    - method: searchOrderItem\n      route:\n        get: '/se\"arch'\n      params:\n"
            "        - name: type\n          type:\n            primitive: string\n"
            "        - name: first-name\n          type:\n            primitive: string\n");
}

struct Row {
  std::string name;
  std::string package;            // the design package: "hx", or "myshop" named "my shop"
  std::vector<std::string> args;  // the sub-command and its flags
  std::string refused;            // the value the message names; empty when files are written
};

class HostileValues : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("quorvel-hostile-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    WriteHostileDesign(base / "zints/hx", "hx");
    WriteHostileDesign(base / "zints/myshop", "my shop");
  }
  void TearDown() override {
    if (std::getenv("QUORVEL_KEEP_OUTPUT") == nullptr) fs::remove_all(base);
  }

  // Runs a sub-command of the row's design package into a code folder.
  ProcessResult Gen(const Row& row, const fs::path& code, const std::vector<std::string>& args) {
    std::vector<std::string> gen = {"gen", "-e", (base / "zints").string() + "/", "-c", code.string() + "/",
                                    "-n", row.package};
    gen.insert(gen.end(), args.begin(), args.end());
    return RunProcess(QuorvelBin(), gen);
  }

  fs::path base;
};

// Every file that holds the injected text holds it inside a literal or a
// comment, whole: written as code it would split into pieces.
void ExpectTextsIntact(const std::string& file, const std::vector<std::string>& texts, const std::string& raw) {
  if (raw.find("sys.exit(1)") == std::string::npos) return;
  bool whole = false;
  for (const auto& t : texts) whole = whole || t.find(kInjection) != std::string::npos;
  EXPECT_TRUE(whole) << file << " holds the injected text outside a text";
}

TEST_F(HostileValues, EveryRowWritesSourcesThatParseOrIsRefused) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  QUORVEL_NEED_ORACLE(goTexts, ::quorvel::testing::BuiltOracle("go_texts"));
  const Row rows[] = {
      // Scala: keyword and hyphenated names are written in backquotes, texts
      // escaped; options that cannot form a package are refused.
      {"entity", "hx", {"akka-actor", "--at", "entityBehavior", "--an", "order-item", "--pn", "p"}, ""},
      {"service", "hx", {"akka-actor", "--at", "serviceBehavior", "--an", "order-item", "--pn", "p"}, ""},
      {"shard", "hx", {"akka-actor", "--at", "shardRepositoryBehavior", "--an", "order-item", "--pn", "a/b"}, ""},
      {"domain", "hx", {"akka-domain", "--mn", "order-item", "--pp", "x/y", "--spn", "admin-api"}, ""},
      {"http", "hx", {"akka-http", "--rn", "order-item", "--sfn", "p"}, ""},
      {"read", "hx", {"akka-read", "--mn", "order-item", "--pf", "slick", "--spn", "sub-x"}, ""},
      {"absolute pn", "hx", {"akka-actor", "--at", "entityBehavior", "--an", "order-item", "--pn", "/abs"}, "/abs"},
      {"dot pn", "hx", {"akka-actor", "--at", "serviceBehavior", "--an", "order-item", "--pn", "."}, "."},
      {"quoted pn", "hx", {"akka-actor", "--at", "entityBehavior", "--an", "order-item", "--pn", "p\"q"}, "p\"q"},
      // A keyword or a hyphen in a package segment is backquoted.
      {"keyword pn", "hx", {"akka-actor", "--at", "entityBehavior", "--an", "order-item", "--pn", "val"}, ""},
      {"slash spn", "hx", {"akka-read", "--mn", "order-item", "--spn", "x/y"}, "x/y"},
      {"digit spn", "hx", {"akka-read", "--mn", "order-item", "--spn", "1x"}, "1x"},
      {"blank pp", "hx", {"akka-domain", "--mn", "order-item", "--pp", "a b"}, "a b"},
      {"hyphen sfn", "hx", {"akka-http", "--rn", "order-item", "--sfn", "a-b"}, ""},
      {"blank project", "myshop", {"akka-read", "--mn", "order-item"}, "my shop"},
      // Go: names that are no identifiers get the HTTP port's Go forms in
      // all three generators; paths and file names that cannot be formed
      // are refused.
      {"go service", "hx", {"service", "--sn", "order-item", "--pn", "domain"}, ""},
      {"go service hyphen pn", "hx", {"service", "--sn", "order-item", "--pn", "a-b"}, ""},
      {"go service quoted pn", "hx", {"service", "--sn", "order-item", "--pn", "a\"b"}, "a\"b"},
      {"go service empty pn", "hx", {"service", "--sn", "order-item", "--pn", ""}, ""},
      // The integration tests seed the table of the schema named like the
      // service, and order-items is no SQL name; without that schema they
      // are written.
      {"go http", "hx", {"http", "--rn", "order-item", "--sfn", "domain"}, "order-item"},
      {"go http no schema", "hx", {"http", "--rn", "order-item", "--sfn", "domain", "--sn", "none"}, ""},
      {"go http quoted sfn", "hx", {"http", "--rn", "order-item", "--sfn", "a\"b"}, "a\"b"},
      {"go http empty sfn", "hx", {"http", "--rn", "order-item", "--sfn", ""}, ""},
      {"go http blank sfn", "hx", {"http", "--rn", "order-item", "--sfn", "a b"}, "a b"},
      {"go entity", "hx", {"domain", "--mn", "order-item", "--mt", "entity", "--pp", "x/item-y"}, ""},
      {"go pg entity", "hx", {"domain", "--mn", "order-item", "--mt", "entity", "--pf", "pg"}, "order-item"},
      {"go beego entity", "hx", {"domain", "--mn", "order-item", "--mt", "entity", "--pf", "beego"}, ""},
      {"go domain service", "hx", {"domain", "--mn", "order-item", "--mt", "domainService", "--pf", "pg"}, ""},
      {"go empty mn", "hx", {"domain", "--mn", "", "--mt", "domainService", "--pf", "pg"}, ""},
      {"go blank mn", "hx", {"domain", "--mn", "a b", "--mt", "domainService"}, "a b"},
      {"go line break mn", "hx", {"domain", "--mn", "a\nb", "--mt", "domainService"}, "a\nb"},
      {"go digit mn", "hx", {"domain", "--mn", "2fa", "--mt", "domainService"}, "2fa"},
      {"go blank pp", "hx", {"domain", "--mn", "order-item", "--mt", "entity", "--pp", "a b"}, "a b"},
  };
  // Rows whose refused value is empty: the message ends with the empty text.
  const std::set<std::string> refusedEmpty = {"go service empty pn", "go http empty sfn", "go empty mn"};

  std::vector<std::string> scalaFiles, goFiles;
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path code = base / "code" / std::to_string(n++);
    const bool refused = !row.refused.empty() || refusedEmpty.count(row.name) > 0;
    fs::create_directories(code);
    // The domain generator appends to the factory files of the skeleton.
    if (row.args[0] == "domain") {
      auto skeleton = Gen(row, code, {"go-project", "--wf", "beego", "--pf", "pg"});
      ASSERT_EQ(skeleton.status, 0) << skeleton.err;
    }
    const auto before = Snapshot(code);
    ProcessResult r = Gen(row, code, row.args);
    if (refused) {
      EXPECT_EQ(r.status, 1) << r.out;
      const std::string quoted = platform::gostr::Quote(row.refused);
      EXPECT_NE(r.err.find("不能用作"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.size() >= quoted.size() ? r.err.substr(r.err.size() - quoted.size()) : "", quoted) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(Snapshot(code), before);
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    auto written = Snapshot(code);
    EXPECT_FALSE(written.empty());
    for (const auto& [rel, text] : written) {
      const std::string path = (code / rel).string();
      if (rel.ends_with(".scala")) {
        scalaFiles.push_back(path);
        ExpectTextsIntact(rel, ScalaStringValues(text), text);
      } else if (rel.ends_with(".go")) {
        goFiles.push_back(path);
      }
    }
  }
  // One parser run over all Scala files, one over all Go files.
  const std::string messages = ScalacMessages(scalaFiles, base);
  EXPECT_TRUE(messages.empty()) << messages;
  for (const auto& [file, texts] : ReadGoTexts(goFiles)) {
    std::vector<std::string> all = texts.literals;
    all.insert(all.end(), texts.comments.begin(), texts.comments.end());
    ExpectTextsIntact(file, all, ReadFile(file));
  }
  EXPECT_GT(scalaFiles.size(), 20u);
  EXPECT_GT(goFiles.size(), 10u);
}

// The description that would end a literal and call sys.exit comes back,
// read by each language's rules, as the very text of a literal or comment
// in every file that carries the schema's or a method's description.
TEST_F(HostileValues, InjectedDescriptionStaysText) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  QUORVEL_NEED_ORACLE(goTexts, ::quorvel::testing::BuiltOracle("go_texts"));
  const Row rows[] = {
      {"entity", "hx", {"akka-actor", "--at", "entityBehavior", "--an", "order-item", "--pn", "p"}, ""},
      {"shard", "hx", {"akka-actor", "--at", "shardRepositoryBehavior", "--an", "order-item", "--pn", "p"}, ""},
      {"http", "hx", {"akka-http", "--rn", "order-item", "--sfn", "p"}, ""},
      {"go service", "hx", {"service", "--sn", "order-item", "--pn", "domain"}, ""},
      {"go http", "hx", {"http", "--rn", "order-item", "--sfn", "domain", "--sn", "none"}, ""},
      {"go entity", "hx", {"domain", "--mn", "order-item", "--mt", "entity"}, ""},
  };
  // Each file that carries the text, and the rule it is read back with.
  std::map<std::string, std::vector<std::string>> carriers;
  std::vector<std::string> scalaFiles, goFiles;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path code = base / "code" / row.name;
    fs::create_directories(code);
    ProcessResult r = Gen(row, code, row.args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& [rel, text] : Snapshot(code)) {
      if (text.find("sys.exit(1)") == std::string::npos) continue;
      const std::string path = (code / rel).string();
      if (rel.ends_with(".scala")) {
        carriers[fs::path(rel).filename().string()] = ScalaStringValues(text);
        scalaFiles.push_back(path);
      } else {
        goFiles.push_back(path);
      }
    }
  }
  for (const auto& [file, texts] : ReadGoTexts(goFiles)) {
    std::vector<std::string>& all = carriers[fs::path(file).filename().string()];
    all = texts.literals;
    all.insert(all.end(), texts.comments.begin(), texts.comments.end());
  }
  const std::string messages = ScalacMessages(scalaFiles, base);
  EXPECT_TRUE(messages.empty()) << messages;
  // The schema's description in the entity and repository messages and the
  // route test's titles; the methods' descriptions in the Go service's
  // comments and the Go HTTP tests' titles; the schema's in the Go entity.
  for (const std::string file :
       {"OrderItemEntityBehavior.scala", "ShardOrderItemRepositoryBehavior.scala", "OrderItemIntegrationTest.scala",
        "order-item.go", "create_order_item_test.go", "get_order_item_test.go"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(carriers.count(file)) << "the text is not in the file";
    const auto& texts = carriers[file];
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find(kInjection) != std::string::npos; }));
  }
  for (const auto& [file, texts] : carriers) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find(kInjection) != std::string::npos; }))
        << "the text is split into code";
  }
}

}  // namespace
}  // namespace quorvel::policy_testing
