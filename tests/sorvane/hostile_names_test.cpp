// Hostile design names through every Go sub-command and its web route. A
// table of hostile pieces (quotes, backslashes, comment marks, line breaks,
// NUL, interpolation signs, blanks, dots, hyphens, keywords, caseless
// letters, leading digits, "_", very long names, and texts that would end a
// literal and write the identifier PWNED as code) gives the value of one
// design element at a time (schema, field, service, method, HTTP API,
// project, repository, or all descriptions) in an otherwise ordinary
// package. Every run either refuses the value before it writes anything
// (exit status 1, the policy's message naming the value, or, after the
// skeleton was refused, the want of its factory file; the output tree as
// it was) or writes files that parse, that gofmt and goimports leave as
// they are, and whose syntax trees hold no identifier PWNED. The web route
// of a run does what the command line does: the same refusal, or the same
// files. Accepted projects are also type-checked with go vet against the
// stand-ins of tests/sorvane/go_stubs.
//
// By default the first piece runs in every place and what no comment can
// hold in the descriptions, on both front ends; every other piece once as
// a field and once in another place, on the command line; and six accepted
// projects are vetted. QUORVEL_HOSTILE_RUNS=all runs every piece in every
// place, and every piece followed by the next one too, on both front ends,
// and vets every accepted project; a number runs only that many of the
// default combinations.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gostr/gostr.h"
#include "support.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::quorvel::testing::RunProcess;
using ::quorvel::testing::WriteFile;

// The identifier the injected texts would write, lower-cased.
constexpr const char* kMarker = "pwned";
constexpr const char* kXsrfKey = "abcdefghijklmnopqrstuvwxyz01234";
constexpr const char* kNoFactory = "没有找到工厂文件: ";

struct Piece {
  std::string label;
  std::string value;
};

std::vector<Piece> Pieces() {
  return {
      {"string injection", "a\"+PWNED+\"b"},
      {"raw injection", "a`+PWNED+`b"},
      {"comment injection", "a*/PWNED/*b"},
      {"line injection", "a\nPWNED\nb"},
      {"sql injection", "a); PWNED(\"b"},
      {"quote", "a\"b"},
      {"backslash", "a\\b"},
      {"backquote", "a`b"},
      {"comment end", "a*/b"},
      {"comment start", "a/*b"},
      {"newline", "a\nb"},
      {"carriage return", "a\rb"},
      {"nul", std::string("a\0b", 3)},
      {"byte order mark", "a\xEF\xBB\xBF" "b"},
      {"dollar", "a$b"},
      {"interpolation", "a${x}b"},
      {"space", "a b"},
      {"dot", "a.b"},
      {"hyphen", "a-b"},
      {"slash", "a/b"},
      {"keyword", "type"},
      {"keyword func", "func"},
      {"predeclared", "string"},
      {"caseless", "名称"},
      {"caseless after letter", "a名称"},
      {"leading digit", "1st"},
      {"underscore", "_"},
      {"built-in", "append"},
      {"leading underscore", "_a"},
      {"build suffix", "a_linux"},
      {"long", std::string(300, 'l')},
  };
}

// What the hostile value names. Each place says which characters the
// design format itself cannot hold there: a schema is read from the file
// named after it and an HTTP API is named by its file (both end at the
// first ".", hold no path separator and fit a file name), and the names
// that reach the command line as arguments hold no NUL.
enum class Place { Schema, Field, Service, Method, Route, Project, Repository, Description };

struct PlaceInfo {
  Place place;
  const char* label;
  bool fileName;  // the value names a design file
  bool argument;  // the value is given on the command line
};

constexpr PlaceInfo kPlaces[] = {
    {Place::Schema, "schema", true, true},       {Place::Field, "field", false, false},
    {Place::Service, "service", false, true},    {Place::Method, "method", false, false},
    {Place::Route, "route", true, true},         {Place::Project, "project", false, false},
    {Place::Repository, "repository", false, false}, {Place::Description, "descriptions", false, false},
};

bool Representable(const PlaceInfo& p, const std::string& value) {
  if (p.fileName && (value.find_first_of("./\\") != std::string::npos || value.size() > 250)) return false;
  return !(p.fileName || p.argument) || value.find('\0') == std::string::npos;
}

// The ordinary package, with one value replaced.
struct Design {
  std::string project = "demo";
  std::string repository;
  std::string schema = "thing";
  std::string field = "label";
  std::string service = "thing";
  std::string method = "createThing";
  std::string route = "thing";
  // Of the schemas, their fields, the service and its methods.
  std::string description = "a thing";
};

// A YAML double-quoted scalar of any text.
std::string Yaml(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

std::string SchemaFile(const std::string& name, const std::string& field, const std::string& description) {
  return "version: v1\nkind: Schema\nmetadata:\n  name: " + Yaml(name) + "\n  description: " + Yaml(description) +
         "\n  attributes:\n"
         "    - name: id\n      type:\n        primitive: int64\n"
         "    - name: " + Yaml(field) + "\n      description: " + Yaml(description) +
         "\n      type:\n        primitive: string\n"
         "    - name: count\n      type:\n        primitive: int\n"
         "    - name: tags\n      type:\n        array: string\n";
}

void WriteDesign(const fs::path& zints, const Design& d) {
  const fs::path root = zints / "demo";
  fs::create_directories(root / "attributes");
  WriteFile(root / "project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: " + Yaml(d.project) +
                                       "\n  repository: " + Yaml(d.repository) +
                                       "\n  contact:\n    name: a\n    email: a@example.com\n");
  WriteFile(root / "schemas" / (d.schema + ".yaml"), SchemaFile(d.schema, d.field, d.description));
  // The service works on the schema named like it.
  if (d.service != d.schema && Representable(kPlaces[0], d.service)) {
    WriteFile(root / "schemas" / (d.service + ".yaml"), SchemaFile(d.service, d.field, d.description));
  }
  const fs::path service = root / "services" / "s";
  WriteFile(service / "service.yaml",
            "version: v1\nkind: Service\nmetadata:\n  name: " + Yaml(d.service) + "\n  description: " +
                Yaml(d.description) + "\n");
  WriteFile(service / "methods" / "m1.yaml",
            "version: v1\nkind: Method\nmetadata:\n  name: " + Yaml(d.method) +
                "\n  type: command\n  description: " + Yaml(d.description) + "\n  payload:\n"
                "    - name: " + Yaml(d.field) + "\n      type:\n        primitive: string\n      required: true\n"
                "    - name: count\n      type:\n        primitive: int\n");
  WriteFile(service / "methods" / "m2.yaml",
            "version: v1\nkind: Method\nmetadata:\n  name: getThing\n  type: query\n  description: " +
                Yaml(d.description) + "\n"
            "  payload:\n    - name: id\n      type:\n        primitive: int64\n"
            // The get pattern looks the entity up by the service's name
            // followed by Id.
            "    - name: " + Yaml(d.service + "Id") + "\n      type:\n        primitive: int64\n"
            "    - name: " + Yaml(d.field) + "\n      type:\n        primitive: string\n");
  WriteFile(root / "api" / "http" / (d.route + ".yaml"),
            "version: v1\nkind: HttpApi\nmetadata:\n  service: " + Yaml(d.service) +
                "\n  path: /things\n  endpoints:\n"
                "    - method: " + Yaml(d.method) + "\n      route:\n        post: /\n"
                "    - method: getThing\n      route:\n        get: /{id}\n      params:\n"
                "        - name: id\n          type:\n            primitive: int64\n"
                "        - name: " + Yaml(d.field) + "\n          type:\n            primitive: string\n");
}

// One generation: the word, and each option with its flag.
struct Step {
  std::string word;
  std::vector<std::array<std::string, 3>> options;  // flag, key, value
};

// The generations of one combination: the skeleton first (where the domain
// model's factories go), then those that read the hostile value's place.
std::vector<Step> Steps(const Design& d, Place place) {
  const bool all = place == Place::Field || place == Place::Project || place == Place::Repository ||
                   place == Place::Description;
  const bool domain = all || place == Place::Schema || place == Place::Service;
  const bool service = all || place == Place::Service || place == Place::Method;
  const bool http = service || place == Place::Route;
  std::vector<Step> steps = {{"go-project",
                              {{"--wf", "webFramework", "beego"}, {"--pf", "persistenceFramework", "pg"},
                               {"--mf", "momFramework", "sarama"}, {"--dw", "deployWay", "k8s"}}}};
  if (domain) {
    for (const char* framework : {"pg", "beego"}) {
      steps.push_back({"domain", {{"--mn", "modelName", d.schema}, {"--mt", "modelType", "entity"},
                                  {"--pf", "persistenceFramework", framework}}});
    }
    // A value object names no import path, so the repository never reaches
    // it.
    if (place != Place::Repository) {
      steps.push_back({"domain", {{"--mn", "modelName", d.schema}, {"--mt", "modelType", "valueObject"},
                                  {"--pp", "parentPath", "vo"}}});
    }
    // A domain service reads nothing of the schema but its name.
    if (place != Place::Field && place != Place::Description) {
      steps.push_back({"domain", {{"--mn", "modelName", d.schema}, {"--mt", "modelType", "domainService"},
                                  {"--pf", "persistenceFramework", "pg"}}});
    }
  }
  if (service) steps.push_back({"service", {{"--sn", "serviceName", d.service}, {"--pn", "parentModuleName", "domain"}}});
  if (http) {
    steps.push_back({"http", {{"--rn", "routeName", d.route}, {"--sfn", "serviceParentModuleName", "domain"},
                              {"--wf", "webFramework", "beego"}}});
  }
  return steps;
}

const char* Route(const std::string& word) {
  if (word == "go-project") return "/sorvane/project";
  if (word == "domain") return "/sorvane/domain";
  if (word == "service") return "/sorvane/service";
  return "/sorvane/api/http";
}

// Every file and folder below dir, relative to it, with the files' texts.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = e.path().lexically_relative(dir).string();
    out[rel] = e.is_regular_file() ? ReadFile(e.path().string()) : std::string("<folder>");
  }
  return out;
}

struct Combination {
  std::string label;
  PlaceInfo place;
  std::string value;
  bool web = true;  // the web routes too
};

std::vector<Combination> Combinations() {
  const std::vector<Piece> pieces = Pieces();
  const char* runs = std::getenv("QUORVEL_HOSTILE_RUNS");
  const std::string wanted = runs ? runs : "";
  std::vector<Combination> all;
  auto add = [&](const PlaceInfo& place, const std::string& label, const std::string& value) {
    all.push_back({std::string(place.label) + ": " + label, place, value});
  };
  if (wanted == "all") {
    for (const Piece& p : pieces) {
      for (const PlaceInfo& place : kPlaces) add(place, p.label, p.value);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& a = pieces[i];
      const Piece& b = pieces[(i + 1) % pieces.size()];
      for (const PlaceInfo& place : kPlaces) add(place, a.label + " + " + b.label, a.value + b.value);
    }
    return all;
  }
  // A bounded run: the first piece (a text that would end a literal and
  // write PWNED as code) in every place, and what no Go comment can hold in
  // the texts that become comments, on both front ends; then, on the
  // command line, every other piece once in the next other place that can
  // hold it, and every piece as a field, the name that reaches every
  // generator.
  for (const PlaceInfo& place : kPlaces) add(place, pieces[0].label, pieces[0].value);
  constexpr size_t kNames = std::size(kPlaces) - 1;  // the places but the descriptions
  for (size_t i = 1; i < pieces.size(); ++i) {
    for (size_t k = 0; k < kNames; ++k) {
      const PlaceInfo& place = kPlaces[(i + k) % kNames];
      if (place.place == Place::Field || !Representable(place, pieces[i].value)) continue;
      add(place, pieces[i].label, pieces[i].value);
      all.back().web = false;
      break;
    }
    add(kPlaces[1], pieces[i].label, pieces[i].value);
    all.back().web = false;
  }
  for (const Piece& p : pieces) {
    if (p.label == "nul" || p.label == "byte order mark" || p.label == "carriage return") {
      add(kPlaces[std::size(kPlaces) - 1], p.label, p.value);
    }
  }
  if (!wanted.empty() && all.size() > std::stoul(wanted)) all.resize(std::stoul(wanted));
  return all;
}

// Each combination has a repository of its own, so that the accepted
// projects can be type-checked side by side.
Design DesignOf(const Combination& c, int n) {
  Design d;
  d.repository = "example.com/h" + std::to_string(n);
  switch (c.place.place) {
    case Place::Schema: d.schema = c.value; break;
    case Place::Field: d.field = c.value; break;
    case Place::Service:
      // With the schema it works on, when a schema can be so named.
      d.service = c.value;
      if (Representable(kPlaces[0], c.value)) d.schema = c.value;
      break;
    case Place::Method: d.method = c.value; break;
    case Place::Route: d.route = c.value; break;
    case Place::Project: d.project = c.value; break;
    case Place::Description: d.description = c.value; break;
    case Place::Repository: d.repository = "example.com/" + std::to_string(n) + c.value; break;
  }
  return d;
}


class HostileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::make_unique<HttpProgram>(std::map<std::string, std::string>{{"QUORVEL_XSRF_KEY", kXsrfKey}});
  }

  // Runs one step on the command line into cli and, unless web is empty,
  // over the web into web; checks the outcome.
  // Without the skeleton (refused for the project's own values) a domain
  // model that appends to its factory file is refused for want of it.
  void RunStep(const std::string& named, const std::string& zints, const Step& step, const fs::path& cli,
               const fs::path& web, bool mustWrite, bool noSkeleton) {
    std::string trace = step.word;
    for (const auto& o : step.options) trace += " " + o[0] + " " + platform::gostr::Quote(o[2]);
    SCOPED_TRACE(trace);
    const auto before = Tree(cli);
    std::vector<std::string> args = {"gen", "-e", zints, "-c", cli.string() + "/", "-n", "demo", step.word};
    for (const auto& o : step.options) {
      args.push_back(o[0]);
      args.push_back(o[2]);
    }
    RunResult r = RunQuorvel(args, {{"QUORVEL_XSRF_KEY", kXsrfKey}});
    if (mustWrite) {
      ASSERT_EQ(r.status, 0) << r.err;
    } else if (r.status != 0 && noSkeleton && r.err.rfind(kNoFactory, 0) == 0) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(Tree(cli), before);
    } else if (r.status != 0) {
      EXPECT_EQ(r.status, 1);
      // The policy's message, naming the value (or a name the design makes
      // of it, such as the payload field named after the service), and
      // nothing written.
      const std::string quoted = platform::gostr::Quote(named);
      const size_t at = r.err.find("不能用作");
      const size_t value = r.err.find(": \"", at);
      EXPECT_NE(at, std::string::npos) << r.err;
      EXPECT_TRUE(value != std::string::npos && r.err.back() == '"' &&
                  r.err.find(quoted.substr(1, quoted.size() - 2), value) != std::string::npos)
          << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(Tree(cli), before);
    }
    // The web route of the same step.
    if (web.empty()) return;
    httplib::Client client("127.0.0.1", program_->port());
    client.set_read_timeout(60);
    nlohmann::json body = nlohmann::json::object();
    for (const auto& o : step.options) body[o[1]] = o[2];
    httplib::Headers h = {{"X-Zints-Path", zints}, {"X-Code-Path", web.string() + "/"}, {"X-Zint-Name", "demo"}};
    auto res = client.Post(Route(step.word), h, body.dump(), "application/json");
    ASSERT_TRUE(res);
    auto reply = nlohmann::json::parse(res->body, nullptr, false);
    if (r.status == 0) {
      EXPECT_EQ(reply["code"], 0) << res->body;
    } else if (r.err.rfind(kNoFactory, 0) == 0) {
      // The same message, naming the web's output folder.
      std::string msg = r.err;
      msg.replace(msg.find(cli.string()), cli.string().size(), web.string());
      EXPECT_EQ(reply, nlohmann::json({{"code", 500}, {"msg", msg}}));
    } else {
      EXPECT_EQ(reply, nlohmann::json({{"code", 500}, {"msg", r.err}}));
    }
    EXPECT_EQ(Tree(web), Tree(cli));
  }

  std::unique_ptr<HttpProgram> program_;
};

// Go files below root.
std::vector<std::string> GoFiles(const fs::path& root) {
  std::vector<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().extension() == ".go") out.push_back(e.path().string());
  }
  return out;
}

// Calls each(file, text, start, end) for every identifier of the files as
// the reference parser reads them, from the gosrc_dump oracle's node
// offsets; a file that does not parse is reported.
template <typename Each>
void ForEachIdentifier(const std::vector<std::string>& files, Each each) {
  auto r = RunProcess(::quorvel::testing::BuiltOracle("gosrc_dump").path, files);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line, file, text;
  while (std::getline(lines, line)) {
    if (line.rfind("file ", 0) == 0) {
      file = line.substr(5);
      text = ReadFile(file);
      continue;
    }
    EXPECT_NE(line, "error") << file << " does not parse:\n" << text;
    if (line.rfind("Ident ", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    long start = -1, end = -1;
    fields >> start >> end;
    ASSERT_TRUE(start >= 0 && end >= start && static_cast<size_t>(end) <= text.size()) << line;
    each(file, text, static_cast<size_t>(start), static_cast<size_t>(end));
  }
}

void ExpectParsedWithoutMarker(const std::vector<std::string>& files) {
  size_t idents = 0;
  ForEachIdentifier(files, [&](const std::string& file, const std::string& text, size_t start, size_t end) {
    ++idents;
    // In any case: snake case lower-cases what it keeps.
    std::string ident = text.substr(start, end - start);
    std::transform(ident.begin(), ident.end(), ident.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_NE(ident, kMarker) << file << " writes design text as code:\n" << text;
  });
  EXPECT_GT(idents, files.size());
}

// The folders that hold Go packages of one generated project: what is
// written, less what the generators leave for the developer to complete
// (the factories' imports, the pg initialisation's fmt), which stand-ins
// replace; a service is kept only beside the domain model it works on.
struct VetSet {
  std::vector<std::string> packages;
};

void ReplaceWithStub(const fs::path& folder, const std::string& file, const std::string& text) {
  fs::remove_all(folder);
  WriteFile(folder / file, text);
}

VetSet PrepareForVet(const fs::path& project, const std::string& repository) {
  VetSet set;
  auto has = [&](const std::string& rel) { return fs::exists(project / rel); };
  // The domain's repository interfaces, which the factory stand-in returns.
  std::set<std::string> repositories;
  if (has("pkg/domain")) {
    const std::regex iface("\ntype (\\S+)Repository interface");
    for (const auto& e : fs::directory_iterator(project / "pkg/domain")) {
      if (!e.is_regular_file()) continue;
      const std::string text = ReadFile(e.path().string());
      for (std::sregex_iterator m(text.begin(), text.end(), iface), done; m != done; ++m) repositories.insert((*m)[1]);
    }
    // Every folder of the domain that holds sources: the entity's, the
    // value object's, the domain service's.
    std::set<std::string> folders;
    for (const auto& e : fs::recursive_directory_iterator(project / "pkg/domain")) {
      if (e.path().extension() == ".go") folders.insert(e.path().parent_path().lexically_relative(project).string());
    }
    for (const auto& f : folders) set.packages.push_back(repository + "/" + f);
  }
  std::string factory = "package factory\n\nimport (\n\t\"" + repository +
                        "/pkg/domain\"\n\t\"github.com/quorvel/morvath/core/application\"\n)\n\n"
                        "func CreateTransactionContext(options map[string]interface{}) (application.TransactionContext, error) {\n"
                        "\treturn nil, nil\n}\n";
  for (const auto& x : repositories) {
    factory += "\nfunc Create" + x + "Repository(options map[string]interface{}) (domain." + x +
               "Repository, error) {\n\treturn nil, nil\n}\n";
  }
  if (repositories.empty()) factory.replace(factory.find("\t\"" + repository + "/pkg/domain\"\n"), repository.size() + 15, "");
  ReplaceWithStub(project / "pkg/application/factory", "factory.go", factory);
  // The constructors the beego repositories call, which the developer
  // writes beside the entity.
  if (!repositories.empty()) {
    std::string constructors = "package domain\n";
    for (const auto& x : repositories) {
      constructors += "\nfunc New" + x + "(options map[string]interface{}) *" + x + " {\n\treturn nil\n}\n";
    }
    WriteFile(project / "pkg/domain/constructors.go", constructors);
  }
  // The pg and the beego repository of one entity declare the same types:
  // the beego one goes into a folder of its own.
  if (has("pkg/infrastructure/repository")) {
    const fs::path pg = project / "pkg/infrastructure/repository", beego = project / "pkg/infrastructure/beego_repository";
    fs::create_directories(beego);
    for (const auto& e : fs::directory_iterator(pg)) {
      if (e.path().filename().string().rfind("beego_", 0) == 0) fs::rename(e.path(), beego / e.path().filename());
    }
  }
  for (const char* sub : {"pkg/infrastructure/repository", "pkg/infrastructure/beego_repository",
                          "pkg/infrastructure/pg/models", "pkg/infrastructure/beego/models",
                          "pkg/infrastructure/domain_service"}) {
    bool sources = false;
    if (has(sub)) {
      for (const auto& e : fs::directory_iterator(project / sub)) sources = sources || e.path().extension() == ".go";
    }
    if (sources) set.packages.push_back(repository + "/" + sub);
  }
  // Beside the models' folder.
  WriteFile(project / "pkg/infrastructure/pg/init.go", "package pg\n\nimport pg \"github.com/go-pg/pg/v9\"\n\nvar DB *pg.DB\n");
  ReplaceWithStub(project / "pkg/port/beego", "beego.go", "package beego\n");
  bool service = false;
  if (has("pkg/application/domain/service")) {
    // The service names its entity's repository through the domain package.
    service = true;
    const std::regex uses("domain\\.(\\S+?)Repository");
    for (const auto& e : fs::directory_iterator(project / "pkg/application/domain/service")) {
      const std::string text = ReadFile(e.path().string());
      for (std::sregex_iterator m(text.begin(), text.end(), uses), done; m != done; ++m) {
        service = service && repositories.count((*m)[1]) > 0;
      }
    }
  }
  if (service) {
    for (const char* sub : {"command", "query", "service"}) {
      if (has(std::string("pkg/application/domain/") + sub)) set.packages.push_back(repository + "/pkg/application/domain/" + sub);
    }
    if (has("pkg/port/beego/controllers")) {
      set.packages.push_back(repository + "/pkg/port/beego/controllers");
      set.packages.push_back(repository + "/pkg/port/beego/routers");
      set.packages.push_back(repository + "/test/...");
    }
  }
  if (has("pkg/constant")) set.packages.push_back(repository + "/pkg/constant");
  return set;
}

struct Accepted {
  fs::path project;
  std::string repository;
};

// go vet over the generated projects at once, each in the GOPATH folder of
// its repository beside the stand-ins; when there are more than budget,
// those that reach the most packages.
void ExpectVetted(const std::vector<Accepted>& accepted, size_t budget) {
  TempDir gopath;
  gopath.Mkdir("src");
  fs::copy(std::string(QUORVEL_SOURCE_DIR) + "/tests/sorvane/go_stubs/src/github.com", gopath.path() + "/src/github.com",
           fs::copy_options::recursive);
  std::vector<VetSet> sets;
  for (const Accepted& a : accepted) {
    const fs::path target = fs::path(gopath.path()) / "src" / a.repository;
    fs::create_directories(target.parent_path());
    fs::copy(a.project, target, fs::copy_options::recursive);
    sets.push_back(PrepareForVet(target, a.repository));
  }
  std::stable_sort(sets.begin(), sets.end(),
                   [](const VetSet& x, const VetSet& y) { return x.packages.size() > y.packages.size(); });
  if (sets.size() > budget) sets.resize(budget);
  std::vector<std::string> packages;
  for (const VetSet& set : sets) packages.insert(packages.end(), set.packages.begin(), set.packages.end());
  ASSERT_FALSE(packages.empty());
  std::vector<std::string> args = {"vet"};
  args.insert(args.end(), packages.begin(), packages.end());
  auto r = RunProcess(::quorvel::testing::Tool("go").path, args, gopath.path(), "",
                      {{"GOPATH", gopath.path()}, {"GO111MODULE", "off"}, {"GOFLAGS", ""},
                       {"GOCACHE", std::string(QUORVEL_BINARY_DIR) + "/gocache"}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(HostileNames, EveryValueIsRefusedBeforeWritingOrWritesSourcesThatMeanWhatTheDesignSays) {
  QUORVEL_NEED_ORACLE(gosrcDump, ::quorvel::testing::BuiltOracle("gosrc_dump"));
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  QUORVEL_NEED_ORACLE(goimports, ::quorvel::testing::Tool("goimports"));
  QUORVEL_NEED_ORACLE(go, ::quorvel::testing::Tool("go"));
  ASSERT_NE(program_->port(), 0);
  TempDir work;
  const fs::path base = work.path();
  std::vector<std::string> goFiles;
  std::vector<std::string> roots;
  std::vector<Accepted> accepted;
  int n = 0, written = 0, refused = 0;
  for (const Combination& c : Combinations()) {
    SCOPED_TRACE(c.label);
    if (!Representable(c.place, c.value)) continue;
    const fs::path dir = base / std::to_string(n);
    const std::string zints = (dir / "zints").string() + "/";
    const Design d = DesignOf(c, n++);
    // The value a refusal names: the hostile one, as the design holds it.
    const std::string named = c.place.place == Place::Repository ? d.repository : c.value;
    WriteDesign(dir / "zints", d);
    const fs::path cli = dir / "cli", web = dir / "web";
    fs::create_directories(cli);
    fs::create_directories(web);
    std::vector<Step> steps = Steps(d, c.place.place);
    // The skeleton is where the domain model's factories go; it must be
    // written unless the project's own values are the hostile ones.
    const bool projectValue = c.place.place == Place::Project || c.place.place == Place::Repository;
    // Texts are escaped or cleaned, never refused.
    const bool text = c.place.place == Place::Description;
    bool noSkeleton = false;
    for (size_t i = 0; i < steps.size(); ++i) {
      ASSERT_NO_FATAL_FAILURE(RunStep(named, zints, steps[i], cli, c.web ? web : fs::path(),
                                      text || (i == 0 && !projectValue), noSkeleton));
      if (i == 0) noSkeleton = !fs::exists(cli / "demo");
    }
    const fs::path project = cli / "demo";
    const auto files = GoFiles(project);
    if (files.empty()) {
      ++refused;
      continue;
    }
    ++written;
    goFiles.insert(goFiles.end(), files.begin(), files.end());
    roots.push_back(project.string());
    accepted.push_back({project, d.repository});
  }
  EXPECT_GT(written, 0);
  EXPECT_GT(refused, 0);

  ExpectParsedWithoutMarker(goFiles);
  // The import fixer only lays out: the files that the developer completes
  // (the factories, the pg start-up file) name packages they do not import.
  for (const auto& [tool, options] : {std::pair<const char*, std::vector<std::string>>{"gofmt", {"-l"}},
                                      {"goimports", {"-format-only", "-l"}}}) {
    SCOPED_TRACE(tool);
    std::vector<std::string> args = options;
    args.insert(args.end(), roots.begin(), roots.end());
    auto r = RunProcess(::quorvel::testing::Tool(tool).path, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
  }

  // go vet over the accepted projects at once: every one in a run of all
  // combinations, else those that reach the most packages (the service and
  // the HTTP port beside the domain model) first.
  const char* runs = std::getenv("QUORVEL_HOSTILE_RUNS");
  ExpectVetted(accepted, runs != nullptr && std::string(runs) == "all" ? accepted.size() : 6);
}

// The ordinary package with the field named field, written into work, and
// each step run on it into work/code: what each step gave.
std::vector<RunResult> GenerateWithField(const TempDir& work, const std::string& field,
                                         const std::vector<std::vector<std::string>>& steps) {
  Design d;
  d.repository = "example.com/demo";
  d.field = field;
  WriteDesign(fs::path(work.path()) / "zints", d);
  std::vector<RunResult> results;
  for (const std::vector<std::string>& step : steps) {
    std::vector<std::string> args = {"gen", "-e", work.path() + "/zints/", "-c", work.path() + "/code/", "-n", "demo"};
    args.insert(args.end(), step.begin(), step.end());
    results.push_back(RunQuorvel(args));
  }
  return results;
}

// A field whose name is not its json name (a hyphen, a snake-case name) is
// written under one name in every file that sends or reads it: the json
// tags of the entity and the command record, the key the entity's update
// reads, and the key the integration test's body sends.
TEST(GoFieldNames, OneFieldIsSentAndReadUnderOneName) {
  struct Case {
    std::string field, json, goField;
  } cases[] = {{"my-field", "myField", "MyField"}, {"user_id", "userId", "UserId"}, {"label", "label", "Label"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TempDir work;
    for (const RunResult& r : GenerateWithField(work, c.field,
                                                {{"go-project", "--pf", "pg"},
                                                 {"domain", "--mn", "thing", "--mt", "entity"},
                                                 {"service", "--sn", "thing", "--pn", "domain"},
                                                 // No schema: the seeding statement's columns
                                                 // are no concern here.
                                                 {"http", "--rn", "thing", "--sfn", "domain", "--sn", "none"}})) {
      ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string root = work.path() + "/code/demo/";
    const std::string tag = "`json:\"" + c.json;
    EXPECT_NE(ReadFile(root + "pkg/domain/thing.go").find("\t" + c.goField + " string "), std::string::npos);
    EXPECT_NE(ReadFile(root + "pkg/domain/thing.go").find(tag + "\"`"), std::string::npos);
    EXPECT_NE(ReadFile(root + "pkg/domain/thing.go").find("data[\"" + c.json + "\"]"), std::string::npos);
    EXPECT_NE(ReadFile(root + "pkg/application/domain/command/create_thing.go").find(tag + "\""), std::string::npos);
    EXPECT_NE(ReadFile(root + "test/integration/beego/thing/create_thing_test.go").find("\"" + c.json + "\": \"string\""),
              std::string::npos);
  }
}

// Two design names of one Go field name ("id" and "Id") would declare the
// field twice in the entity and in the query record, and send one key twice
// in an integration test's body ("count" and "Count" in the create
// command's payload): refused before anything is written; names of other
// Go forms ("ID") are fields of their own.
TEST(GoFieldNames, TwoNamesOfOneGoFieldAreRefused) {
  const std::vector<std::vector<std::string>> steps = {{"domain", "--mn", "thing", "--mt", "entity"},
                                                       {"domain", "--mn", "thing", "--mt", "valueObject"},
                                                       {"service", "--sn", "thing", "--pn", "domain"},
                                                       {"http", "--rn", "thing", "--sfn", "domain", "--sn", "none"}};
  struct Case {
    std::string field;
    std::vector<bool> refused;  // by step
    std::string named;          // the later of the two names
  } cases[] = {{"Id", {true, true, true, false}, "Id"},
               {"Count", {true, true, true, true}, "count"},
               {"ID", {false, false, false, false}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TempDir work;
    ASSERT_EQ(GenerateWithField(work, c.field, {{"go-project", "--pf", "pg"}})[0].status, 0);
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(steps[i][0] + " " + steps[i][4]);
      const auto before = Tree(work.path() + "/code");
      const RunResult r = GenerateWithField(work, c.field, {steps[i]})[0];
      if (c.refused[i]) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "字段名称不能用作Go标识符: \"" + c.named + "\"");
        EXPECT_EQ(Tree(work.path() + "/code"), before);
      } else {
        EXPECT_EQ(r.status, 0) << r.err;
      }
    }
  }
}

// A field's column is written with one text in every SQL statement: the pg
// repository's insert, update and returned columns and the integration
// tests' seeding statement.
TEST(GoFieldNames, OneColumnInEverySqlStatement) {
  struct Case {
    std::string field, column;
  } cases[] = {{"user_id", "user_id"}, {"userName", "user_name"}, {"label", "label"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TempDir work;
    for (const RunResult& r : GenerateWithField(work, c.field,
                                                {{"go-project", "--pf", "pg"},
                                                 {"domain", "--mn", "thing", "--mt", "entity", "--pf", "pg"},
                                                 {"http", "--rn", "thing", "--sfn", "domain"}})) {
      ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string root = work.path() + "/code/demo/";
    const std::string columns = "id, " + c.column + ", count, tags";
    const std::string repository = ReadFile(root + "pkg/infrastructure/repository/pg_thing_repository.go");
    EXPECT_NE(repository.find("\"INSERT INTO things (" + columns + ") VALUES (DEFAULT, ?, ?, ?) RETURNING " + columns + "\""),
              std::string::npos) << repository;
    EXPECT_NE(repository.find("\"UPDATE things SET " + c.column + "=?, count=?, tags=? WHERE id=? RETURNING " + c.column +
                              ", count, tags\""),
              std::string::npos) << repository;
    const std::string test = ReadFile(root + "test/integration/beego/thing/get_thing_test.go");
    EXPECT_NE(test.find("\"INSERT INTO things (" + columns + ") VALUES (DEFAULT, ?, ?, ?) RETURNING id\""), std::string::npos)
        << test;
  }
}

// The package "demo" in work/zints with the project and one schema of that
// name; its root.
fs::path WriteSchemaPackage(const TempDir& work, const std::string& schema,
                            const std::string& repository = "example.com/demo") {
  const fs::path root = fs::path(work.path()) / "zints" / "demo";
  WriteFile(root / "project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: demo\n  repository: " + repository +
                                       "\n  contact:\n    name: a\n    email: a@example.com\n");
  WriteFile(root / "schemas" / (schema + ".yaml"), SchemaFile(schema, "label", "a thing"));
  for (const char* sub : {"attributes", "services", "api/http"}) fs::create_directories(root / sub);
  return root;
}

// The service looks its entity up by the key the repositories read: the
// name as written followed by "Id", whatever identifiers the name gives
// (a keyword's is type_, a hyphenated one's orderItem).
TEST(GoNames, TheServiceLooksTheEntityUpByTheKeyTheRepositoriesRead) {
  for (const std::string name : {"type", "order-item", "user"}) {
    SCOPED_TRACE(name);
    TempDir work;
    const fs::path root = WriteSchemaPackage(work, name);
    const std::string upper = name == "order-item" ? "OrderItem" : name == "type" ? "Type" : "User";
    WriteFile(root / "services/s/service.yaml", "version: v1\nkind: Service\nmetadata:\n  name: " + Yaml(name) + "\n  description: things\n");
    WriteFile(root / "services/s/methods/get.yaml",
              "version: v1\nkind: Method\nmetadata:\n  name: get" + upper + "\n  type: query\n  description: one\n  payload:\n"
              "    - name: " + Yaml(name + "Id") + "\n      type:\n        primitive: int64\n");
    const std::string zints = work.path() + "/zints/";
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"go-project", "--pf", "pg"},
             {"domain", "--mn", name, "--mt", "entity", "--pf", "pg"},
             {"domain", "--mn", name, "--mt", "entity", "--pf", "beego"},
             {"service", "--sn", name, "--pn", "domain"}}) {
      std::vector<std::string> args = {"gen", "-e", zints, "-c", work.path() + "/code/", "-n", "demo"};
      args.insert(args.end(), step.begin(), step.end());
      RunResult r = RunQuorvel(args);
      // order-items is no table name: the pg files are refused.
      if (name == "order-item" && step.size() > 6 && step[6] == "pg") {
        EXPECT_EQ(r.status, 1);
        continue;
      }
      ASSERT_EQ(r.status, 0) << step[0] << ": " << r.err;
    }
    const std::string code = work.path() + "/code/demo/";
    const std::string snake = name == "order-item" ? "order-item" : name;
    const std::string key = "[\"" + name + "Id\"]";
    EXPECT_NE(ReadFile(code + "pkg/application/domain/service/" + snake + ".go").find("{\"" + name + "Id\": "),
              std::string::npos);
    EXPECT_NE(ReadFile(code + "pkg/infrastructure/repository/beego_" + snake + "_repository.go").find(key),
              std::string::npos);
    if (name != "order-item") {
      EXPECT_NE(ReadFile(code + "pkg/infrastructure/repository/pg_" + snake + "_repository.go").find(key),
                std::string::npos);
    }
  }
}

// The repositories call new for their model and append in their Find
// loops beside locals named after the schema: a schema named like either
// gets locals of another name, and every use of the built-in's name is
// still a call of it.
TEST(GoNames, SchemasNamedLikeTheBuiltInsTheRepositoriesCallLeaveThemCallable) {
  QUORVEL_NEED_ORACLE(gosrcDump, ::quorvel::testing::BuiltOracle("gosrc_dump"));
  for (const std::string name : {"append", "new"}) {
    SCOPED_TRACE(name);
    TempDir work;
    WriteSchemaPackage(work, name);
    const std::string zints = work.path() + "/zints/";
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"go-project", "--pf", "pg"},
             {"domain", "--mn", name, "--pf", "pg"},
             {"domain", "--mn", name, "--pf", "beego"}}) {
      std::vector<std::string> args = {"gen", "-e", zints, "-c", work.path() + "/code/", "-n", "demo"};
      args.insert(args.end(), step.begin(), step.end());
      RunResult r = RunQuorvel(args);
      ASSERT_EQ(r.status, 0) << step[0] << ": " << r.err;
    }
    const std::string code = work.path() + "/code/demo/";
    const std::vector<std::string> files = {code + "pkg/domain/" + name + ".go",
                                            code + "pkg/infrastructure/repository/pg_" + name + "_repository.go",
                                            code + "pkg/infrastructure/repository/beego_" + name + "_repository.go"};
    int calls = 0;
    ForEachIdentifier(files, [&](const std::string& file, const std::string& text, size_t start, size_t end) {
      if (text.substr(start, end - start) != name) return;
      EXPECT_TRUE(end < text.size() && text[end] == '(' && (start == 0 || text[start - 1] != '.'))
          << file << " uses " << name << " as a name of its own: " << text.substr(start, 40);
      ++calls;
    });
    EXPECT_GT(calls, 0);
  }
}

// A schema named like what the domain files' functions declare or import
// beside the receiver, parameter or local named after it (the entity's
// data and ok, the repositories' receiver, tx, ormer, qs, err and id, the
// packages pg, models, beegoPersistent and strconv) gives an entity and
// repositories that type-check.
TEST(GoNames, SchemasNamedLikeWhatTheDomainFilesUseGivePackagesThatTypeCheck) {
  QUORVEL_NEED_ORACLE(go, ::quorvel::testing::Tool("go"));
  const std::vector<std::string> names = {"beegoPersistent", "data", "err", "id", "models", "ok",
                                          "ormer", "pg", "qs", "repository", "strconv", "tx"};
  std::vector<std::unique_ptr<TempDir>> dirs;
  std::vector<Accepted> projects;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const TempDir& dir = *dirs.emplace_back(std::make_unique<TempDir>());
    const std::string repository = "example.com/n" + std::to_string(i);
    const fs::path root = WriteSchemaPackage(dir, names[i], repository);
    // A string identity: the beego repository converts it with strconv.
    std::string schema = ReadFile((root / "schemas" / (names[i] + ".yaml")).string());
    schema.replace(schema.find("primitive: int64"), 16, "primitive: string");
    WriteFile(root / "schemas" / (names[i] + ".yaml"), schema);
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"go-project", "--pf", "pg"}, {"domain", "--mn", names[i], "--pf", "pg"},
             {"domain", "--mn", names[i], "--pf", "beego"}}) {
      std::vector<std::string> args = {"gen", "-e", dir.path() + "/zints/", "-c", dir.path() + "/code/", "-n", "demo"};
      args.insert(args.end(), step.begin(), step.end());
      RunResult r = RunQuorvel(args);
      ASSERT_EQ(r.status, 0) << step[0] << ": " << r.err;
    }
    projects.push_back({dir.path() + "/code/demo", repository});
  }
  ExpectVetted(projects, projects.size());
}

}  // namespace
}  // namespace quorvel::sorvane::testing
