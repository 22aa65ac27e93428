// The generated Scala service type-checked as a user gets it: the files of
// one generated project, written by the built program and left as they are,
// go through the Scala compiler's typer together with stand-ins for the
// library APIs they use (stand_ins/: Akka typed actors, cluster sharding and
// persistence, Akka HTTP routing and testkit, spray-json, Slick, ScalaTest)
// and for the names the README lists as supplied by the project
// (project_names.scala.in, placed where the README says the files look for
// them). The typer must report no error but the known ones below, each
// with its cause, and each of those must still occur.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kindrel/depot_design.h"
#include "support/files.h"
#include "support/oracles.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::testing::QuorvelBin;
using quorvel::testing::ReadFile;
using quorvel::testing::RunProcess;
using ::quorvel::testing::WriteFile;
using quorvel::kindrel::testing::WriteDepotDesign;
using quorvel::kindrel::testing::WriteDesignFile;

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// A design service of a generated project, with what the project supplies
// for it.
struct Service {
  std::string lower;   // as written in the design
  std::string upper;   // first-upper form
  std::string module;  // the parent module of its behaviours (--pn)
  // The value objects of its domain model that its read model's table
  // holds; the project's Slick profile gives them column types.
  std::vector<std::string> columnValueObjects;
  bool readModel = false;
};

// One generated project: the sub-commands that wrote it (without the design
// flags; --spn is added to each) and what the typer run needs to know.
struct Project {
  std::string label;
  std::string zints, zint;  // the design package
  std::string prefix;       // the package prefix of its files
  std::string subProject;
  std::vector<Service> services;
  std::vector<std::vector<std::string>> commands;
};

// The names the README lists as supplied by the project, for this project's
// services, in the packages where the generated files look for them.
// A package segment as the generated files write it: backquoted where it
// is no plain identifier.
std::string Segment(const std::string& name) {
  static const std::regex plain("[A-Za-z_][A-Za-z0-9_]*");
  static const std::vector<std::string> keywords = {"match", "type", "val", "class", "object", "def", "new"};
  const bool keyword = std::find(keywords.begin(), keywords.end(), name) != keywords.end();
  return std::regex_match(name, plain) && !keyword ? name : "`" + name + "`";
}

std::string ProjectNames(const Project& p) {
  std::string daos, modules, columns;
  for (const Service& s : p.services) {
    const std::string entity = p.prefix + ".domain." + s.upper + "." + s.upper;
    modules += "package @PREFIX@.actor.behaviors.domain." + Segment(s.module) +
               " {\n  trait JacksonCborSerializable\n\n"
               "  final case class EventProcessorSettings(parallelism: Int)\n"
               "  object EventProcessorSettings {\n"
               "    def apply(system: akka.actor.typed.ActorSystem[_]): EventProcessorSettings = ???\n  }\n}\n\n";
    modules += "package @PREFIX@.actor.behaviors.application." + Segment(s.module) + " {\n  object " + s.upper +
               "RepositoryBehavior {\n    trait InMessage\n"
               "    final case class FindQuery(queryOptions: Map[String, Any], replyTo: akka.actor.typed.ActorRef[FindResult])"
               " extends InMessage\n    sealed trait FindResult\n"
               "    final case class FindSuccess(count: Long, entities: List[" + entity + "]) extends FindResult\n"
               "    final case class FindFailure(reason: String) extends FindResult\n  }\n}\n\n";
    if (s.readModel) {
      const std::string dto = "@PREFIX@.application.dto." + s.upper + "Dto";
      daos += "  trait " + s.upper + "Dao {\n    def findOne(queryOptions: Map[String, Any]): scala.concurrent.Future[Option[" +
              dto + "]]\n    def find(queryOptions: Map[String, Any]): scala.concurrent.Future[(Long, List[" + dto +
              "])]\n  }\n";
    }
    for (const std::string& vo : s.columnValueObjects) {
      columns += "      implicit def " + s.lower + vo + "Type: _root_.slick.lifted.TypedType[@PREFIX@.domain." + s.upper + "." +
                 vo + "] = ???\n";
    }
  }
  std::string names = ReadFile(fs::path(QUORVEL_SOURCE_DIR) / "tests/kindrel/typer/project_names.scala.in");
  names = Replace(Replace(Replace(names, "@DAOS@", daos), "@MODULES@", modules), "@COLUMNS@", columns);
  return Replace(names, "@PREFIX@", p.prefix);
}

// An error of the typer: the file's name and the message with the lines the
// compiler prints under it.
struct TyperError {
  std::string file;
  std::string text;
};

// An error that cannot be mended without another design of the generated
// project: the file, a piece of the message, and why it stays.
struct KnownError {
  std::string file;
  std::string text;
  std::string cause;
};

// The route test starts the service behaviours as serviceBehavior writes
// them: the proxy takes the entity's shard region (and a repository). The
// proxy that shardRepositoryBehavior writes takes the generic entity
// behaviour's region and the shard repository's instead, and akka-http
// cannot tell which of the two the project holds. The README says so.
const KnownError kShardRouteTest = {"ShelfIntegrationTest.scala", "required: akka.actor.typed.ActorRef[com.tessivar.depot",
                                    "the route test starts the proxy of serviceBehavior"};

// A package of odd names: a project name with a hyphen, keywords and
// Chinese letters as field and method names, a description with quotes
// and a dollar sign, a schema without fields, optional lists of primitives
// and of design types, a method whose name begins with a letter without
// case, and a list method written as a command.
void WriteOddDesign(const fs::path& dir) {
  WriteDesignFile(dir / "project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: odd-names\n");
  auto field = [](const std::string& name, const std::string& type, bool required) {
    std::string s = "    - name: " + name + "\n      type:\n        " + type + "\n";
    if (required) s += "      required: true\n";
    return s;
  };
  WriteDesignFile(dir / "schemas/thing.yaml",
                  "version: v1\nkind: Schema\nmetadata:\n  name: thing\n  description: \"东西 \\\"q\\\" $x\"\n"
                  "  attributes:\n" +
                      field("thingId", "primitive: string", true) + field("type", "primitive: string", true) +
                      field("val", "primitive: int", false) + field("名字", "primitive: string", false) +
                      field("tags", "array: string", false) + field("parts", "array: Part", false) +
                      field("void", "schema: Nothingness", false) + field("raw", "primitive: bytes", false) +
                      field("count", "primitive: int64", false) + field("value", "primitive: string", false) +
                      field("now", "primitive: datetime", false));
  WriteDesignFile(dir / "schemas/Part.yaml", "version: v1\nkind: Schema\nmetadata:\n  name: Part\n  attributes:\n" +
                                                 field("class", "primitive: string", true) +
                                                 field("num", "primitive: int64", false));
  WriteDesignFile(dir / "schemas/Nothingness.yaml", "version: v1\nkind: Schema\nmetadata:\n  name: Nothingness\n");
  WriteDesignFile(dir / "services/thing/service.yaml",
                  "version: v1\nkind: Service\nmetadata:\n  name: thing\n  description: 东西服务\n");
  const std::string id = field("thingId", "primitive: string", true);
  const std::vector<std::vector<std::string>> methods = {
      {"createThing", "command",
       id + field("type", "primitive: string", true) + field("名字", "primitive: string", false) +
           field("tags", "array: string", false) + field("parts", "array: Part", false) +
           field("raw", "primitive: bytes", false)},
      {"updateThing", "command",
       id + field("type", "primitive: string", false) + field("val", "primitive: int", false) +
           field("tags", "array: string", false)},
      {"removeThing", "command", id},
      {"getThing", "query", id},
      {"listThing", "command",
       field("offset", "primitive: int", false) + field("limit", "primitive: int", false) +
           field("type", "primitive: string", false)},
      {"创建Thing", "command", id + field("名字", "primitive: string", false)},
      {"type", "command", id + field("val", "primitive: int", true)},
      {"match", "query", id + field("class", "primitive: string", false)},
  };
  for (const auto& m : methods) {
    WriteDesignFile(dir / "services/thing/methods" / (m[0] + ".yaml"),
                    "version: v1\nkind: Method\nmetadata:\n  name: " + m[0] + "\n  type: " + m[1] +
                        "\n  description: " + m[0] + "\n  payload:\n" + m[2]);
  }
  auto param = [](const std::string& name) {
    return "        - name: " + name + "\n          type:\n            primitive: string\n";
  };
  WriteDesignFile(dir / "api/http/thing.yaml",
                  "version: v1\nkind: HttpApi\nmetadata:\n  service: thing\n  path: /things\n  endpoints:\n"
                  "    - method: createThing\n      route:\n        post: /\n"
                  "    - method: updateThing\n      route:\n        put: /{thingId}\n"
                  "    - method: removeThing\n      route:\n        delete: /{thingId}\n"
                  "    - method: getThing\n      route:\n        get: /{thingId}\n"
                  "    - method: listThing\n      route:\n        get: /\n      params:\n" +
                      param("offset") + param("type") +
                      "    - method: 创建Thing\n      route:\n        post: /{thingId}/mark\n"
                      "    - method: type\n      route:\n        post: /{thingId}/type\n"
                      "    - method: match\n      route:\n        get: /{thingId}/match\n      params:\n" +
                      param("class"));
}

// A small package of one model and its service with the five methods of
// the roles: the model's name and its first-upper form, the HTTP service's
// base path (a wildcard in
// it names the payload field shelfId), and whether the list endpoint takes
// query parameters.
void WriteShelfDesign(const fs::path& dir, const std::string& model, const std::string& U, const std::string& basePath,
                      bool listParams) {
  WriteDesignFile(dir / "project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: shelf\n");
  auto field = [](const std::string& name, const std::string& type, bool required) {
    std::string s = "    - name: " + name + "\n      type:\n        " + type + "\n";
    if (required) s += "      required: true\n";
    return s;
  };
  const std::string id = field(model + "Id", "primitive: string", true);
  const std::string shelf = field("shelfId", "primitive: string", false);
  WriteDesignFile(dir / "schemas" / (model + ".yaml"),
                  "version: v1\nkind: Schema\nmetadata:\n  name: " + model + "\n  description: 书\n  attributes:\n" + id +
                      field("title", "primitive: string", true) + shelf + field("createdAt", "primitive: datetime", false));
  WriteDesignFile(dir / "services" / model / "service.yaml",
                  "version: v1\nkind: Service\nmetadata:\n  name: " + model + "\n  description: 书服务\n");
  const std::vector<std::vector<std::string>> methods = {
      {"create" + U, "command", field("title", "primitive: string", true) + shelf},
      {"update" + U, "command", id + field("title", "primitive: string", false)},
      {"remove" + U, "command", id},
      {"get" + U, "query", id},
      {"list" + U, "query",
       listParams ? field("offset", "primitive: int", false) + field("limit", "primitive: int", false) + shelf : shelf},
  };
  for (const auto& m : methods) {
    WriteDesignFile(dir / "services" / model / "methods" / (m[0] + ".yaml"),
                    "version: v1\nkind: Method\nmetadata:\n  name: " + m[0] + "\n  type: " + m[1] +
                        "\n  description: " + m[0] + "\n  payload:\n" + m[2]);
  }
  auto param = [](const std::string& name) {
    return "        - name: " + name + "\n          type:\n            primitive: int\n";
  };
  WriteDesignFile(dir / "api/http" / (model + ".yaml"),
                  "version: v1\nkind: HttpApi\nmetadata:\n  service: " + model + "\n  path: " + basePath +
                      "\n  endpoints:\n"
                      "    - method: create" + U + "\n      route:\n        post: /\n"
                      "    - method: update" + U + "\n      route:\n        put: /{id}\n"
                      "    - method: remove" + U + "\n      route:\n        delete: /{id}\n"
                      "    - method: get" + U + "\n      route:\n        get: /{id}\n"
                      "    - method: list" + U + "\n      route:\n        get: /\n" +
                      (listParams ? "      params:\n" + param("offset") + param("limit") : ""));
}

// Every Scala sub-command for one service of a small package, with the
// service behaviours or the shard repository.
std::vector<std::vector<std::string>> Commands(const std::string& model, const std::string& module,
                                               const std::string& actorType = "serviceBehavior",
                                               const std::string& route = "") {
  return {{"akka-actor", "--at", "entityBehavior", "--an", model, "--pn", module},
          {"akka-actor", "--at", actorType, "--an", model, "--pn", module},
          {"akka-domain", "--mn", model},
          {"akka-http", "--rn", route.empty() ? model : route, "--sfn", module, "--mn", model},
          {"akka-read", "--mn", model, "--pf", "slick"}};
}

// The database actions find the entity behaviour's events under the parent
// module named like the model: akka-read has no option that names it. The
// README says so. The typer reports the import, or the events' types it
// leaves missing, by the order it reads the files in: any error of that
// file is this one.
const KnownError kOtherParentModule = {"BookDbIoAction.scala", "",
                                       "akka-read looks for the entity behaviour under --pn named like the model"};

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

  // Generates the project with the program, then runs the typer over it in
  // one compiler run; returns the errors.
  std::vector<TyperError> Typecheck(const Project& p) {
    const fs::path code = base / p.label / "code";
    for (std::vector<std::string> command : p.commands) {
      if (!p.subProject.empty()) command.insert(command.end(), {"--spn", p.subProject});
      std::vector<std::string> args = {"gen", "-e", p.zints, "-c", code.string() + "/", "-n", p.zint};
      args.insert(args.end(), command.begin(), command.end());
      auto r = RunProcess(QuorvelBin(), args);
      EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
    }
    // The installed compiler predates trailing commas: the copies drop a
    // comma that only a line break separates from a closing bracket, and
    // change nothing else.
    const fs::path work = base / p.label / "typer";
    fs::create_directories(work / "out");
    std::vector<std::string> args = {"-J-XX:TieredStopAtLevel=1", "-Ystop-after:typer", "-d", (work / "out").string()};
    const std::regex trailingComma(",([ \\t]*\\n\\s*[)\\]}])");
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(code)) {
      if (!e.is_regular_file() || e.path().extension() != ".scala") continue;
      const fs::path copy = work / (std::to_string(n++) + "_" + e.path().filename().string());
      WriteFile(copy, std::regex_replace(ReadFile(e.path()), trailingComma, "$1"));
      args.push_back(copy.string());
    }
    EXPECT_GT(n, 10);
    for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_SOURCE_DIR) / "tests/kindrel/typer/stand_ins")) {
      args.push_back(e.path().string());
    }
    WriteFile(work / "project_names.scala", ProjectNames(p));
    args.push_back((work / "project_names.scala").string());

    auto r = RunProcess(::quorvel::testing::Tool("scalac").path, args);
    const std::string output = r.out + r.err;
    std::vector<TyperError> errors;
    const std::regex head("^(.*\\.scala):\\d+: error: (.*)$");
    const std::regex copyName("^\\d+_");
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
      std::smatch m;
      if (std::regex_match(line, m, head)) {
        errors.push_back({std::regex_replace(fs::path(m[1].str()).filename().string(), copyName, ""), m[2].str()});
      } else if (!errors.empty() && line.find("error found") == std::string::npos &&
                 line.find("errors found") == std::string::npos) {
        errors.back().text += "\n" + line;
      }
    }
    EXPECT_TRUE(r.status == 0 || !errors.empty()) << output;
    return errors;
  }

  // The typer finds the known errors and no others.
  void ExpectErrors(const Project& p, const std::vector<KnownError>& known = {}) {
    std::string shown;
    std::vector<bool> seen(known.size(), false);
    for (const TyperError& e : Typecheck(p)) {
      bool isKnown = false;
      for (size_t i = 0; i < known.size(); ++i) {
        if (e.file == known[i].file && e.text.find(known[i].text) != std::string::npos) seen[i] = isKnown = true;
      }
      if (!isKnown) shown += e.file + ": " + e.text + "\n\n";
    }
    EXPECT_EQ(shown, "") << "the typer's errors in the generated files";
    for (size_t i = 0; i < known.size(); ++i) {
      EXPECT_TRUE(seen[i]) << "no longer found: " << known[i].file << ": " << known[i].text << " (" << known[i].cause << ")";
    }
  }

  fs::path base;
};

// The bundled example package, every Scala sub-command as
// scripts/example.sh runs them.
TEST_F(ScalaTyper, ExamplePackage) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  Project p{"shop", std::string(QUORVEL_SOURCE_DIR) + "/examples/", "shop", "com.tessivar.shop", "", {}, {}};
  p.services = {{"customer", "Customer", "customer", {"Address"}, true}, {"order", "Order", "order", {"OrderLine"}, true}};
  for (const Service& s : p.services) {
    p.commands.push_back({"akka-actor", "--at", "entityBehavior", "--an", s.lower, "--pn", s.module});
    p.commands.push_back({"akka-actor", "--at", "serviceBehavior", "--an", s.lower, "--pn", s.module});
    p.commands.push_back({"akka-domain", "--mn", s.lower});
    p.commands.push_back({"akka-http", "--rn", s.lower, "--sfn", s.module, "--mn", s.lower});
    p.commands.push_back({"akka-read", "--mn", s.lower, "--pf", "slick"});
  }
  ExpectErrors(p);
}

// Every kind of field and method through the service behaviours, the HTTP
// side and the read model, in a sub-project.
TEST_F(ScalaTyper, EveryKindOfField) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  WriteDepotDesign(base / "zints/depot");
  Project p{"depot", (base / "zints").string() + "/", "depot", "com.tessivar.depot.webapi", "web-api",
            {{"item", "Item", "item", {"Line", "Place"}, true}}, Commands("item", "item", "serviceBehavior", "shelf")};
  ExpectErrors(p);
}

// The same design through the shard repository, with the HTTP side and
// the read model, in a sub-project.
TEST_F(ScalaTyper, ShardRepository) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  WriteDepotDesign(base / "zints/depot");
  Project p{"shard", (base / "zints").string() + "/", "depot", "com.tessivar.depot.shard", "shard",
            {{"item", "Item", "item", {"Line", "Place"}, true}}, Commands("item", "item", "shardRepositoryBehavior", "shelf")};
  ExpectErrors(p, {kShardRouteTest});
}

// Odd names through every Scala sub-command.
TEST_F(ScalaTyper, OddNames) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  WriteOddDesign(base / "zints/odd");
  Project p{"odd", (base / "zints").string() + "/", "odd", "com.tessivar.oddnames", "",
            {{"thing", "Thing", "thing", {"Part", "Nothingness"}, true}},
            {{"akka-actor", "--at", "entityBehavior", "--an", "thing", "--pn", "thing"},
             {"akka-actor", "--at", "serviceBehavior", "--an", "thing", "--pn", "thing"},
             {"akka-domain", "--mn", "thing"},
             {"akka-http", "--rn", "thing", "--sfn", "thing"},
             {"akka-read", "--mn", "thing", "--pf", "slick"}}};
  ExpectErrors(p);
}

// The shard repository without a sub-project.
TEST_F(ScalaTyper, ShardRepositoryWithoutSubProject) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  WriteDepotDesign(base / "zints/depot");
  Project p{"shard", (base / "zints").string() + "/", "depot", "com.tessivar.depot", "",
            {{"item", "Item", "item", {"Line", "Place"}, true}}, Commands("item", "item", "shardRepositoryBehavior", "shelf")};
  ExpectErrors(p, {kShardRouteTest});
}

// A model named like a keyword, also as the parent module: its packages
// are backquoted.
TEST_F(ScalaTyper, KeywordModel) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  WriteShelfDesign(base / "zints/shelf", "match", "Match", "/matches", true);
  Project p{"keyword", (base / "zints").string() + "/", "shelf", "com.tessivar.shelf", "",
            {{"match", "Match", "match", {}, true}}, Commands("match", "match")};
  ExpectErrors(p);
}

// A snake_case model whose list endpoint takes no query parameters.
TEST_F(ScalaTyper, SnakeCaseModelWithParameterlessList) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  WriteShelfDesign(base / "zints/shelf", "order_item", "OrderItem", "/order-items", false);
  Project p{"snake", (base / "zints").string() + "/", "shelf", "com.tessivar.shelf", "",
            {{"order_item", "OrderItem", "order_item", {}, true}}, Commands("order_item", "order_item")};
  ExpectErrors(p);
}

// A parent module other than the model's name (with a hyphen), and a base
// path with a wildcard that the payloads name.
TEST_F(ScalaTyper, OtherParentModuleAndWildcardBasePath) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  WriteShelfDesign(base / "zints/shelf", "book", "Book", "/shelves/{shelfId}/books", true);
  Project p{"module", (base / "zints").string() + "/", "shelf", "com.tessivar.shelf", "",
            {{"book", "Book", "library-v2", {}, true}}, Commands("book", "library-v2")};
  ExpectErrors(p, {kOtherParentModule});
}

}  // namespace
