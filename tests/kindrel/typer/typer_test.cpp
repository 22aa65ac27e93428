// The generated Scala service type-checked as a whole: the files of one
// generated project, written by the built program, go through the Scala
// compiler's typer together with stand-ins for the library APIs they use
// (stand_ins/: Akka typed actors, cluster sharding and persistence, Akka
// HTTP routing and testkit, spray-json, Slick, ScalaTest) and for the names
// the generated project supplies (project_names.scala.in). Every error the
// typer reports must be one the generated files have by design, in the
// known set below; any other error, and any known error that no longer
// occurs, fails the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/oracles.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::testing::QuorvelBin;
using quorvel::testing::RunProcess;

using ::quorvel::testing::ReadFile;

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// A design service of a generated project: its name's first-upper form and
// the parent module its behaviours were generated into.
struct Service {
  std::string upper;
  std::string module;
};

// One generated project: the sub-commands that wrote it and what the typer
// run needs to know about it.
struct Project {
  std::string label;
  std::string zints, zint;  // the design package
  std::string prefix;       // the package prefix of its files
  std::string subProject;   // the --spn of every sub-command, or empty
  std::vector<Service> services;
  std::vector<std::string> readModels;  // first-upper names
  bool shardRepository = false;
  std::vector<std::vector<std::string>> commands;
};

// An error of the typer: the file's name and the message with the lines
// the compiler prints under it (found/required, the source line).
struct TyperError {
  std::string file;
  std::string text;
};

// The errors the generated files have by design, for a file name pattern
// and a pattern of the message. Each says why the files have it.
struct KnownError {
  const char* file;
  const char* message;
  const char* cause;
  // The projects below that have it: the example (shop), the fixture with
  // every method kind (depot), or both.
  const char* projects = "shop depot";
};

const KnownError kKnownErrors[] = {
    // Names that the generated files use and that neither a generator nor
    // the project's supplied names write.
    {"(EntityBehavior|RepositoryBehavior)\\.scala", "not found: type JacksonCborSerializable",
     "the behaviours' messages extend a serialisation marker no generator writes"},
    {"EntityBehavior\\.scala", "not found: value EventProcessorSettings",
     "the entity's tagger reads event-processor settings no generator writes"},
    {"Behavior\\.scala", "not found: (value|type) [A-Z]\\w*RepositoryBehavior",
     "queries other than get are answered by a repository behaviour no generator writes"},
    {"Behavior\\.scala", "missing parameter type\\n.*messageAdapter",
     "so the message adapter for its answers has no known type"},
    {"Behavior\\.scala", "not found: (value|type) EntityEntityBehavior",
     "the shard repository's create method asks a generic entity behaviour no generator writes", "depot"},
    {"Behavior\\.scala", "value entityId is not a member of Any", "so the entity data it answers has no known type",
     "depot"},
    {"Behavior\\.scala", "not found: value (createTime|UUID)",
     "the shard repository's create method sets createTime and names UUID without importing it", "depot"},
    // Fields that the generated files count on and that a design need not have.
    {"Behavior\\.scala", "value (\\w+Id|entityId) is not a member of .*PayloadData",
     "the behaviours read the entity id from payload fields named {u}Id or entityId", "depot"},
    // Types and fields that different generated files give differently.
    {"\\.scala", "not found: type [A-Z]\\w*\\n.*List\\[",
     "a list of a schema type names the schema, while the domain model names its value object after the field",
     "shop"},
    {"EntityBehavior\\.scala", "type mismatch;\\n found   : ([\\w\\[\\], ]+)\\n required: Option\\[\\1\\]\\n",
     "entity messages have plain types where domain events have Option types: fields that are not required, and "
     "every field of the update event"},
    {"EntityBehavior\\.scala", "not enough arguments for method apply: .*domain\\.\\w+\\.\\w+ in object",
     "a created entity is built from the create message's fields, not the model's", "shop"},
    {"Update\\w+Behavior\\.scala", "type mismatch;\\n found   : Option\\[(\\w+)\\]\\n required: \\1",
     "the update method's payload has only Option types, while the entity message and the repository query take "
     "its id plain"},
    {"Create\\w+Behavior\\.scala", "type mismatch;\\n found   : Option\\[([\\w\\[\\], ]+)\\]\\n required: \\1\\n",
     "the create method's payload gives fields that are not required Option types, while the entity's create message "
     "takes every field plain",
     "shop"},
    {"Behavior\\.scala", "not enough arguments for method update:",
     "the shard repository's update method calls the entity's update without arguments", "depot"},
    {"Route\\.scala", "not enough arguments for method apply: .*PayloadData in object PayloadData",
     "the route fills the payload of a method with a request body from the body and the query parameters only, "
     "leaving out the path's parameters"},
    {"Route\\.scala", "type mismatch;\\n found   : Option\\[(\\w+)\\]\\n required: \\1",
     "the route reads every query parameter as optional", "depot"},
    {"DbIoAction\\.scala", "too many arguments for method \\+=",
     "the insert reads every model field from the create event", "shop"},
    {"DbIoAction\\.scala", "value \\w+ is not a member of .*\\.HadUpdate\\w+\\n",
     "the update action reads every model field from the update event, which holds only the update method's payload",
     "shop"},
    {"DbIoAction\\.scala", "type mismatch;\\n found   : (\\w+)\\n required: Option\\[\\1\\]\\n",
     "the update action sets a column that is not required to the value taken out of the event's Option", "shop"},
    {"Slick\\w*Dao\\.scala",
     "could not find implicit value for parameter om: .*Comparable\\[Option\\[java\\.time\\.LocalDateTime\\],String",
     "the find filters compare a datetime column with a value cast to String", "shop"},
    {"Slick\\w*Dao\\.scala", "ambiguous implicit values:\\n.*CanBeQueryCondition",
     "so the filter's condition has no type", "shop"},
};

// The imports some generated files lack, although they name what other
// generated files declare; the project adds them. The typer run adds
// them the same way, so that it checks every use of those names instead of
// stopping at the first: the behaviours name the entity behaviour, the
// domain model and (shard repository) the repository behaviour; the entity
// and repository behaviours name the domain model; the database actions the
// entity's persistent events; the DAO behaviour its data-access trait; the
// route test the entity behaviour.
std::vector<std::string> AddedImports(const Project& p, const std::string& folder, const std::string& file,
                                      bool testRoot) {
  std::vector<std::string> imports;
  auto upperOf = [&](const std::string& module) {
    for (const Service& s : p.services) {
      if (s.module == module) return s.upper;
    }
    return std::string();
  };
  const std::string application = "actor/behaviors/application/", domain = "actor/behaviors/domain/";
  if (folder.rfind(application, 0) == 0) {
    const std::string module = folder.substr(application.size());
    imports.push_back(p.prefix + ".actor.behaviors.domain." + module + "._");
    imports.push_back(p.prefix + ".domain." + upperOf(module) + "._");
    if (p.shardRepository) imports.push_back(p.prefix + ".actor.behaviors.infrastructure.repository._");
  } else if (folder.rfind(domain, 0) == 0) {
    imports.push_back(p.prefix + ".domain." + upperOf(folder.substr(domain.size())) + "._");
  } else if (folder == "actor/behaviors/infrastructure/repository") {
    for (const Service& s : p.services) imports.push_back(p.prefix + ".domain." + s.upper + "._");
  } else if (folder == "infrastructure/slick/dbIoAction") {
    for (const Service& s : p.services) {
      if (file == s.upper + "DbIoAction.scala") {
        imports.push_back(p.prefix + ".actor.behaviors.domain." + s.module + "." + s.upper + "EntityBehavior._");
      }
    }
  } else if (folder == "actor/behaviors/infrastructure/dao") {
    imports.push_back(p.prefix + ".infrastructure.dao._");
  } else if (folder == "actor/http/routes" && testRoot) {
    for (const Service& s : p.services) imports.push_back(p.prefix + ".actor.behaviors.domain." + s.module + "._");
  }
  return imports;
}

class ScalaTyper : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("quorvel-typer-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
  }
  void TearDown() override {
    if (std::getenv("QUORVEL_KEEP_OUTPUT") == nullptr) fs::remove_all(base);
  }

  // Generates the project with the program, then runs the typer over it;
  // returns the errors.
  std::vector<TyperError> Typecheck(const Project& p) {
    const fs::path code = base / p.label / "code";
    for (std::vector<std::string> command : p.commands) {
      if (!p.subProject.empty()) command.insert(command.end(), {"--spn", p.subProject});
      std::vector<std::string> args = {"gen", "-e", p.zints, "-c", code.string() + "/", "-n", p.zint};
      args.insert(args.end(), command.begin(), command.end());
      auto r = RunProcess(QuorvelBin(), args);
      EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
    }
    const fs::path work = base / p.label / "typer";
    fs::create_directories(work / "out");
    std::vector<std::string> args = {"-J-XX:TieredStopAtLevel=1", "-Ystop-after:typer", "-d", (work / "out").string()};
    const std::string root = Replace(p.prefix, ".", "/") + "/";
    const std::regex trailingComma(",([ \\t]*\\n\\s*[)\\]}])");
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(code)) {
      if (!e.is_regular_file() || e.path().extension() != ".scala") continue;
      const std::string path = e.path().string();
      const size_t at = path.find("/scala/" + root);
      EXPECT_NE(at, std::string::npos) << path;
      if (at == std::string::npos) continue;
      const std::string folder = fs::path(path.substr(at + 7 + root.size())).parent_path().string();
      std::string text = std::regex_replace(ReadFile(e.path()), trailingComma, "$1");
      std::string added;
      for (const std::string& i : AddedImports(p, folder, e.path().filename().string(),
                                               path.find("/src/test/scala/") != std::string::npos)) {
        added += "import " + i + "\n";
      }
      const size_t package = text.find("package ");
      const size_t lineEnd = text.find('\n', package);
      text.insert(lineEnd + 1, added);
      const fs::path copy = work / (std::to_string(n++) + "_" + e.path().filename().string());
      WriteFile(copy, text);
      args.push_back(copy.string());
    }
    EXPECT_GT(n, 10);
    for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_SOURCE_DIR) / "tests/kindrel/typer/stand_ins")) {
      args.push_back(e.path().string());
    }
    std::string daos;
    for (const std::string& m : p.readModels) {
      daos += "  trait " + m + "Dao {\n    def findOne(queryOptions: Map[String, Any]): scala.concurrent.Future[Option[@PREFIX@.application.dto." +
              m + "Dto]]\n    def find(queryOptions: Map[String, Any]): scala.concurrent.Future[(Long, List[@PREFIX@.application.dto." +
              m + "Dto])]\n  }\n";
    }
    std::string names = ReadFile(fs::path(QUORVEL_SOURCE_DIR) / "tests/kindrel/typer/project_names.scala.in");
    names = Replace(Replace(names, "@DAOS@", daos), "@PREFIX@", p.prefix);
    WriteFile(work / "project_names.scala", names);
    args.push_back((work / "project_names.scala").string());

    auto r = RunProcess(::quorvel::testing::Tool("scalac").path, args);
    const std::string output = r.out + r.err;
    // The compiler shows at most 100 errors; fewer shown than counted means
    // some went unseen.
    std::vector<TyperError> errors;
    const std::regex head("^(.*\\.scala):\\d+: error: (.*)$");
    const std::regex copyName("^\\d+_");
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
      std::smatch m;
      if (std::regex_match(line, m, head)) {
        errors.push_back({std::regex_replace(fs::path(m[1].str()).filename().string(), copyName, ""), m[2].str()});
      } else if (!errors.empty() && line.find("errors found") == std::string::npos &&
                 line.find("error found") == std::string::npos) {
        errors.back().text += "\n" + line;
      }
    }
    std::smatch count;
    const std::regex summary("(\\d+|one|two|three|four|five|six|seven|eight|nine|ten) errors? found");
    if (std::regex_search(output, count, summary) && std::isdigit(static_cast<unsigned char>(count[1].str()[0]))) {
      EXPECT_EQ(std::stoul(count[1].str()), errors.size()) << "the compiler stopped showing errors";
    }
    EXPECT_TRUE(r.status == 0 || !errors.empty()) << output;
    return errors;
  }

  fs::path base;
};

// The errors that no known entry explains, and the known entries that
// explain none of the errors.
void ExpectOnlyKnownErrors(const std::vector<TyperError>& errors, const std::string& project) {
  std::set<size_t> used;
  std::string unknown;
  for (const TyperError& e : errors) {
    bool known = false;
    for (size_t k = 0; k < std::size(kKnownErrors); ++k) {
      if (std::regex_search(e.file, std::regex(kKnownErrors[k].file)) &&
          std::regex_search(e.text, std::regex(kKnownErrors[k].message))) {
        known = true;
        used.insert(k);
        break;
      }
    }
    if (!known) unknown += e.file + ": " + e.text + "\n\n";
  }
  EXPECT_EQ(unknown, "") << "errors the generated files should not have";
  std::string stale;
  for (size_t k = 0; k < std::size(kKnownErrors); ++k) {
    if (std::string(kKnownErrors[k].projects).find(project) == std::string::npos) continue;
    if (!used.count(k)) stale += std::string(kKnownErrors[k].message) + " (" + kKnownErrors[k].cause + ")\n";
  }
  EXPECT_EQ(stale, "") << "known errors that no longer occur; take them out of the known set";
}

void WriteItemDesign(const fs::path& dir) {
  WriteFile(dir / "project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: depot\n  repository: example.com/depot\n");
  WriteFile(dir / "schemas/item.yaml",
            "version: v1\nkind: Schema\nmetadata:\n  name: item\n  description: 货品\n  attributes:\n"
            "    - name: itemId\n      type:\n        primitive: string\n      required: true\n"
            "    - name: itemName\n      type:\n        primitive: string\n      required: true\n");
  WriteFile(dir / "services/item/service.yaml", "version: v1\nkind: Service\nmetadata:\n  name: item\n  description: 货品服务\n");
  struct Method {
    const char* name;
    const char* type;
    std::vector<std::pair<std::string, bool>> fields;  // name, required
  };
  const Method methods[] = {
      {"createItem", "command", {{"itemId", true}, {"itemName", true}}},
      {"updateItem", "command", {{"itemId", true}, {"itemName", true}}},
      {"removeItem", "command", {{"itemId", true}}},
      {"getItem", "query", {{"itemId", true}}},
      {"listItem", "query", {{"offset", false}, {"limit", false}}},
      {"searchItem", "query", {{"keyword", true}}},
      {"approveItem", "command", {{"itemId", true}, {"note", true}}},
  };
  for (const Method& m : methods) {
    std::string text = std::string("version: v1\nkind: Method\nmetadata:\n  name: ") + m.name + "\n  type: " + m.type +
                       "\n  description: " + m.name + "\n  payload:\n";
    for (const auto& [field, required] : m.fields) {
      const char* type = field == "offset" || field == "limit" ? "int" : "string";
      text += "    - name: " + field + "\n      type:\n        primitive: " + type + "\n";
      if (required) text += "      required: true\n";
    }
    WriteFile(dir / "services/item/methods" / (std::string(m.name) + ".yaml"), text);
  }
  // The HTTP service is named otherwise than the model, so the route and its
  // test must both mix in the model's JSON support.
  WriteFile(dir / "api/http/shelf.yaml",
            "version: v1\nkind: HttpApi\nmetadata:\n  service: item\n  path: /items\n  endpoints:\n"
            "    - method: createItem\n      route:\n        post: /\n"
            "    - method: updateItem\n      route:\n        put: /{itemId}\n"
            "    - method: removeItem\n      route:\n        delete: /{itemId}\n"
            "    - method: getItem\n      route:\n        get: /{itemId}\n"
            "    - method: listItem\n      route:\n        get: /\n      params:\n"
            "        - name: offset\n          type:\n            primitive: int\n"
            "        - name: limit\n          type:\n            primitive: int\n"
            "    - method: searchItem\n      route:\n        get: /search\n      params:\n"
            "        - name: keyword\n          type:\n            primitive: string\n"
            "    - method: approveItem\n      route:\n        post: /approve\n");
}

// The bundled example package, every Scala sub-command for both services
// into one project.
TEST_F(ScalaTyper, ExamplePackage) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  Project p{"shop", std::string(QUORVEL_SOURCE_DIR) + "/examples/", "shop", "com.tessivar.shop", "", {}, {}, false, {}};
  for (auto [upper, module] : {std::pair{"Order", "order"}, {"Customer", "customer"}}) {
    p.services.push_back({upper, module});
    p.readModels.push_back(upper);
    p.commands.push_back({"akka-actor", "--at", "entityBehavior", "--an", module, "--pn", module});
    p.commands.push_back({"akka-actor", "--at", "serviceBehavior", "--an", module, "--pn", module});
    p.commands.push_back({"akka-domain", "--mn", module});
    p.commands.push_back({"akka-http", "--rn", module, "--sfn", module});
    p.commands.push_back({"akka-read", "--mn", module, "--pf", "slick"});
  }
  ExpectOnlyKnownErrors(Typecheck(p), "shop");
}

// One service with a method of every kind (create, update, remove, get,
// list, another query, another command), through the service behaviours
// with the HTTP side and the read model in one sub-project, and through the
// shard repository in another.
TEST_F(ScalaTyper, EveryMethodKind) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  WriteItemDesign(base / "zints/depot");
  const std::string zints = (base / "zints").string() + "/";
  Project service{"svc", zints, "depot", "com.tessivar.depot.svc", "svc", {{"Item", "item"}}, {"Item"}, false,
                  {{"akka-actor", "--at", "entityBehavior", "--an", "item", "--pn", "item"},
                   {"akka-actor", "--at", "serviceBehavior", "--an", "item", "--pn", "item"},
                   {"akka-domain", "--mn", "item"},
                   {"akka-http", "--rn", "shelf", "--sfn", "item", "--mn", "item"},
                   {"akka-read", "--mn", "item", "--pf", "slick"}}};
  Project shard{"shard", zints, "depot", "com.tessivar.depot.shard", "shard", {{"Item", "item"}}, {}, true,
                {{"akka-actor", "--at", "entityBehavior", "--an", "item", "--pn", "item"},
                 {"akka-actor", "--at", "shardRepositoryBehavior", "--an", "item", "--pn", "item"},
                 {"akka-domain", "--mn", "item"}}};
  std::vector<TyperError> errors = Typecheck(service);
  std::vector<TyperError> more = Typecheck(shard);
  errors.insert(errors.end(), more.begin(), more.end());
  ExpectOnlyKnownErrors(errors, "depot");
}

}  // namespace
