// Whole generated Go projects, completed as the README tells the developer
// (the imports finishing leaves out, the message handler, the constructors
// the beego repositories call, the design types the records and models
// name), then vetted and built with the go tool: every package, the
// skeleton's files and the integration tests included. The libraries they
// import are the stand-ins of tests/sorvane/go_stubs, written from the real
// ones' public API, and Debian's real Kafka client where it is installed.
// No network: GOPATH mode, GOPROXY=off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::quorvel::testing::RunProcess;
using ::quorvel::testing::WriteFile;

constexpr const char* kRepository = "example.com/shop";
// Debian's Go sources (the Kafka client and what it needs).
constexpr const char* kDebianGoPath = "/usr/share/gocode";

// The import block "package x\n\nimport (...)\n" gets the imports of names
// it uses but does not import.
void AddImports(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& nameAndPath) {
  if (!fs::exists(file)) return;
  std::string text = ReadFile(file);
  std::string imports;
  for (const auto& [name, path] : nameAndPath) {
    const bool used = std::regex_search(text, std::regex("[^A-Za-z0-9_.]" + name + "\\."));
    const bool imported = text.find("\"" + path + "\"") != std::string::npos;
    if (used && !imported) imports += "\t" + name + " \"" + path + "\"\n";
  }
  if (imports.empty()) return;
  const size_t clause = text.find('\n');
  text.insert(clause + 1, "\nimport (\n" + imports + ")\n");
  WriteFile(file, text);
}

// Lines "// _ \"<path>\"" or "// \"<path>\"" of the project's own
// packages that exist become imports.
void EnableCommentedImports(const fs::path& project) {
  const std::regex commented("\n(\\s*)// (_ )?\"" + std::string(kRepository) + "/([^\"]+)\"");
  for (const auto& e : fs::recursive_directory_iterator(project)) {
    if (e.path().extension() != ".go") continue;
    std::string text = ReadFile(e.path());
    std::string out;
    auto begin = text.cbegin();
    for (std::sregex_iterator m(text.begin(), text.end(), commented), end; m != end; ++m) {
      out.append(begin, (*m)[0].first);
      const bool exists = fs::is_directory(project / (*m)[3].str());
      out += exists ? "\n" + (*m)[1].str() + (*m)[2].str() + "\"" + kRepository + "/" + (*m)[3].str() + "\""
                    : (*m)[0].str();
      begin = (*m)[0].second;
    }
    out.append(begin, text.cend());
    if (out != text) WriteFile(e.path(), out);
  }
}

// What the README leaves to the developer, done as a developer would.
void Complete(const fs::path& project, const std::vector<std::string>& valueObjects,
              const std::vector<std::string>& beegoEntities) {
  const std::string repo = kRepository;
  if (fs::exists(project / "pkg/infrastructure/pg/init.go")) {
    std::string init = ReadFile(project / "pkg/infrastructure/pg/init.go");
    init.replace(init.find("import (\n"), 9, "import (\n\t\"fmt\"\n");
    WriteFile(project / "pkg/infrastructure/pg/init.go", init);
  }
  const std::vector<std::pair<std::string, std::string>> factoryImports = {
      {"domain", repo + "/pkg/domain"},
      {"repository", repo + "/pkg/infrastructure/repository"},
      {"domainService", repo + "/pkg/infrastructure/domain_service"},
      {"service", repo + "/pkg/domain/service"},
      {"pg", "github.com/quorvel/morvath/transaction/pg"},
      {"pgTransaction", "github.com/quorvel/morvath/transaction/pg"},
      {"beegoTransaction", "github.com/quorvel/morvath/transaction/beego"},
  };
  AddImports(project / "pkg/application/factory/repository.go", factoryImports);
  AddImports(project / "pkg/application/factory/domain_service.go", factoryImports);
  AddImports(project / "pkg/application/factory/transaction.go", {{"pg", repo + "/pkg/infrastructure/pg"}});
  // The message handler the sarama port names, and its message type.
  if (fs::exists(project / "pkg/port/sarama/sarama.go")) {
    WriteFile(project / "pkg/port/sarama/messageHandler/push_message.go",
          "package messageHandler\n\nimport \"github.com/Shopify/sarama\"\n\n"
          "func PushMessageCommandHandler(message *sarama.ConsumerMessage) error {\n\treturn nil\n}\n");
    WriteFile(project / "pkg/constant/message.go", "package constant\n\nconst PUSH_MESSAGE_COMMAND = \"push_message\"\n");
  }
  // The integration tests seed through the project's pg package whatever
  // the persistence: with beego's, the developer supplies it.
  if (!fs::exists(project / "pkg/infrastructure/pg") && fs::exists(project / "test")) {
    WriteFile(project / "pkg/infrastructure/pg/init.go",
          "package pg\n\nimport \"github.com/go-pg/pg/v9\"\n\nvar DB *pg.DB\n");
  }
  EnableCommentedImports(project);
  // The constructors the beego repositories call, beside the entity.
  std::string constructors = "package domain\n";
  for (const std::string& x : beegoEntities) {
    constructors += "\nfunc New" + x + "(options map[string]interface{}) *" + x + " {\n\treturn &" + x + "{}\n}\n";
  }
  if (!beegoEntities.empty()) WriteFile(project / "pkg/domain/constructors.go", constructors);
  // The design types that records and models name without a package.
  for (const char* folder : {"pkg/application/domain/command", "pkg/application/domain/query",
                             "pkg/infrastructure/pg/models", "pkg/infrastructure/beego/models"}) {
    if (!fs::is_directory(project / folder) || valueObjects.empty()) continue;
    const std::string package = fs::path(folder).filename().string();
    std::string aliases = "package " + package + "\n\nimport \"" + repo + "/pkg/domain\"\n\n";
    for (const std::string& v : valueObjects) aliases += "type " + v + " = domain." + v + "\n";
    WriteFile(project / folder / "design_types.go", aliases);
  }
}

// Vets and builds the generated project <out>shop in a GOPATH of its own
// beside the stand-ins.
void ExpectProjectBuilds(const std::string& out, const std::vector<std::string>& valueObjects,
                         const std::vector<std::string>& beegoEntities) {
  QUORVEL_NEED_ORACLE(go, ::quorvel::testing::Tool("go"));
  TempDir gopath;
  const fs::path project = fs::path(gopath.path()) / "src" / kRepository;
  fs::create_directories(project.parent_path());
  fs::copy(out + "shop", project, fs::copy_options::recursive);
  fs::copy(std::string(QUORVEL_SOURCE_DIR) + "/tests/sorvane/go_stubs/src/github.com", gopath.path() + "/src/github.com",
           fs::copy_options::recursive);
  std::string path = gopath.path();
  // The real Kafka client where Debian's package is installed, else a
  // stand-in of the one type the output names.
  if (fs::is_directory(std::string(kDebianGoPath) + "/src/github.com/Shopify/sarama")) {
    path += std::string(":") + kDebianGoPath;
  } else if (::quorvel::testing::OraclesRequired()) {
    FAIL() << "the Kafka client's Go sources are not installed (golang-github-shopify-sarama-dev) "
              "(QUORVEL_REQUIRE_ORACLES is set)";
  } else {
    WriteFile(fs::path(gopath.path()) / "src/github.com/Shopify/sarama/sarama.go",
          "package sarama\n\ntype ConsumerMessage struct {\n\tKey, Value []byte\n\tTopic     string\n}\n\n"
          "type SyncProducer interface {\n\tClose() error\n}\n");
  }
  ASSERT_NO_FATAL_FAILURE(Complete(project, valueObjects, beegoEntities));
  const std::map<std::string, std::string> env = {{"GOPATH", path},
                                                  {"GO111MODULE", "off"},
                                                  {"GOFLAGS", ""},
                                                  {"GOPROXY", "off"},
                                                  {"GOCACHE", std::string(QUORVEL_BINARY_DIR) + "/gocache"}};
  for (const char* command : {"vet", "build"}) {
    SCOPED_TRACE(command);
    auto r = RunProcess(go.path, {command, "./..."}, project.string(), "", env);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

TEST(GoProjectBuild, TheExampleWithPgBuilds) {
  TempDir out;
  ASSERT_NO_FATAL_FAILURE(
      GenerateGoProject(ExamplesDir(), out.path() + "/", "pg", {"Address", "OrderLine"}, {"customer", "order"}));
  ExpectProjectBuilds(out.path() + "/", {"Address", "OrderLine"}, {});
}

TEST(GoProjectBuild, TheExampleWithBeegoPersistenceBuilds) {
  TempDir out;
  ASSERT_NO_FATAL_FAILURE(GenerateGoProject(ExamplesDir(), out.path() + "/", "beego", {"Address"}, {"customer"}));
  ExpectProjectBuilds(out.path() + "/", {"Address"}, {"Customer"});
}

// Reserved words as field names, every primitive type and nested schemas.
TEST(GoProjectBuild, ReservedWordsAndEveryTypeBuild) {
  TempDir work;
  std::string items;
  for (const char* w : {"from", "to", "user", "group", "limit", "select"}) items += AttributeItem(w, "primitive", "string");
  items += EveryPrimitiveTypeItems();
  items += AttributeItem("shipping", "schema", "Address");
  CopyExampleWith(work.path() + "/", {{"order", items}, {"Address", AttributeItem("line", "schema", "OrderLine")}});
  ASSERT_NO_FATAL_FAILURE(GenerateGoProject(work.path() + "/", work.path() + "/out/", "pg", {"Address", "OrderLine"},
                                            {"customer", "order"}));
  ExpectProjectBuilds(work.path() + "/out/", {"Address", "OrderLine"}, {});
}

}  // namespace
}  // namespace quorvel::sorvane::testing
