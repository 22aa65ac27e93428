// Within one reading the readers share what they have read: every folder is
// listed and every design file read once. What they build must not change
// by it, and nothing may carry over to the next reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dsl/engine/engine.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/http.h"
#include "dsl/expr/root.h"
#include "package_fixture.h"
#include "platform/files/walk.h"

namespace quorvel::dsl::parser::testing {
namespace {

using expr::Root;

// The readers' model as text: schemas, services with their methods' payload
// and result, and HTTP services with their endpoints' parameters.
std::string DumpObject(const expr::Object* o) {
  // Writes each child as name, type hash and description, then "!" and the name for each required
  // entry. A string attribute f99 described as "group 99" becomes " f99:string[group 99]". A
  // missing type is written as none and a missing object as "-", so neither can be mistaken for an
  // empty object, which gives no text.
  std::string s;
  if (o == nullptr) return "-";
  for (const auto& c : *o) {
    const expr::AttributeExpr* a = c.Attribute;
    s += " " + c.Name + ":" + (a->Type ? a->Type->Hash() : "none") + "[" + a->Description + "]";
    if (a->Validation) {
      for (const auto& r : a->Validation->Required) s += "!" + r;
    }
  }
  return s;
}

// Items are written in model order and not sorted, so a change of order between two readings shows
// as a difference. Routes, responses and bodies are left out: a difference in those would go
// unnoticed by the tests that compare dumps.
std::string DumpModel() {
  std::string s;
  for (expr::CustomType* t : Root().Schemas) s += "schema " + t->Name() + DumpObject(expr::AsObject(t)) + "\n";
  for (expr::ServiceExpr* svc : Root().Services) {
    s += "service " + svc->Name + "\n";
    for (expr::MethodExpr* m : svc->Methods) {
      s += " method " + m->Name + DumpObject(expr::AsObject(m->Payload->Type)) + " ->" +
           DumpObject(expr::AsObject(m->Result->Type)) + "\n";
    }
  }
  for (expr::HTTPServiceExpr* h : Root().API->HTTP->Services) {
    s += "http " + h->HttpServiceName + "\n";
    for (expr::HTTPEndpointExpr* e : h->HTTPEndpoints) {
      // Params may be null for an endpoint without parameters, so it is tested before Obj() is
      // called.
      s += " endpoint " + e->Name() + (e->Params ? DumpObject(e->Params->Obj()) : std::string(" -")) + "\n";
    }
  }
  return s;
}

// Runs the four readers against a freshly reset root, either inside one
// reading (sharing what was read) or each file read as it is named.
std::string ReadModel(const TempPackage& pkg, bool shared) {
  // Each call starts from a new engine and an empty model, so two calls on one package are
  // independent and their texts can be compared directly.
  SetUpEngine();
  pkg.Use();
  Root().ResetRoot();
  const auto& parsers = engine::Context().Parsers();
  if (shared) {
    // Sharing is opened on all readers before the first one parses, since a file read by one may
    // be needed by another. Each registered reader has to be a ReadingScope as well, because the
    // result of the cast is used directly.
    for (engine::Parser* p : parsers) dynamic_cast<engine::ReadingScope*>(p)->BeginReading();
  }
  // The error is kept and not returned at once, so that EndReading below also runs after a failed
  // parse and the shared state is closed.
  std::string failure;
  for (engine::Parser* p : parsers) {
    const auto st = p->Parse();
    if (!st.ok()) {
      failure = st.error().message;
      break;
    }
  }
  if (shared) {
    for (engine::Parser* p : parsers) dynamic_cast<engine::ReadingScope*>(p)->EndReading();
  }
  // A failure becomes text like a model does, so the callers can check that both ways of reading
  // fail with the same message.
  return failure.empty() ? DumpModel() : "failed: " + failure;
}

const char* kProject = "metadata:\n  name: p\n";

TEST(ReadingOnce, SharedReadingBuildsWhatSeparateReadsBuild) {
  struct Case {
    const char* name;
    Files files;
  };
  // The folder common sorts before count.yaml, so a ref to count takes the description "common"
  // and the required flag from there, and the type int from this file, which comes later.
  const std::string countTop = "metadata:\n  name: count\n  description: top\n  type:\n    primitive: int\n";
  const std::string countCommon = "metadata:\n  description: common\n  required: true\n";
  // Each package makes the readers meet the same name or file more than once, where a shared
  // result could go wrong. In the fourth, user.json is a folder, so the YAML file has to be read.
  // In the last, broken.yaml is both combined by a.yaml and an entry itself, and the failure text
  // is what gets compared.
  const Case cases[] = {
      {"one name in two attribute folders, named by many items",
       {{"project.yaml", kProject},
        {"attributes/count.yaml", countTop},
        {"attributes/common/count.yaml", countCommon},
        {"attributes/other/count.yaml", "metadata:\n  name: total\n"},
        {"schemas/a.yaml", "metadata:\n  name: a\n  attributes:\n    - ref: count\n    - ref: count\n      name: n\n"},
        {"schemas/b.yaml", "metadata:\n  name: b\n  attributes:\n    - ref: count\n      description: own\n"},
        {"services/s/service.yaml", "metadata:\n  name: s\n"},
        {"services/s/methods/m.yaml",
         "metadata:\n  name: m\n  type: query\n  description: ''\n  payload:\n    - ref: count\n"
         "  result:\n    - name: a\n      type:\n        schema: a\n"},
        {"api/http/s.yaml",
         "metadata:\n  service: s\n  path: /s\n  endpoints:\n    - method: m\n      route:\n        get: /{count}\n"
         "      params:\n        - ref: count\n"}}},
      {"schemas combined by several, one read under another name",
       {{"project.yaml", kProject},
        {"schemas/base.yaml", "metadata:\n  name: base\n  attributes:\n    - name: id\n"},
        {"schemas/line.yaml", "metadata:\n  name: line\n  attributes:\n    - name: qty\n      type:\n        primitive: int\n"},
        {"schemas/order.yaml",
         "metadata:\n  name: order\n  combines:\n    - name: base\n    - name: part\n"},
        {"schemas/part.yaml", "metadata:\n  name: part\n  combines:\n    - name: line\n    - name: base\n"},
        {"schemas/old.yaml", "metadata:\n  name: line\n  description: read as line\n"},
        {"services/", ""},
        {"api/http/", ""}}},
      {"a file with two extensions, the same name in two services",
       {{"project.yaml", kProject},
        {"schemas/user.yaml", "metadata:\n  name: user\n  attributes:\n    - name: fromYaml\n"},
        {"schemas/user.json", R"({"metadata": {"name": "user", "attributes": [{"name": "fromJson"}]}})"},
        {"services/a/service.yaml", "metadata:\n  name: a\n"},
        {"services/a/methods/get.yaml", "metadata:\n  name: getA\n  type: query\n  description: in a\n"},
        {"services/b/service.yaml", "metadata:\n  name: b\n"},
        {"services/b/methods/get.yaml", "metadata:\n  name: getB\n  type: query\n  description: in b\n"},
        {"api/http/", ""}}},
      {"a folder named like a candidate file",
       {{"project.yaml", kProject},
        {"schemas/user.json/keep", ""},
        {"schemas/user.yaml", "metadata:\n  name: user\n  attributes:\n    - name: fromYaml\n"},
        {"services/", ""},
        {"api/http/", ""}}},
      {"a failing file named twice",
       {{"project.yaml", kProject},
        {"schemas/a.yaml", "metadata:\n  name: a\n  combines:\n    - name: broken\n"},
        {"schemas/broken.yaml", "metadata: [\n"},
        {"services/", ""},
        {"api/http/", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempPackage pkg(c.files);
    // The separate reading is the reference; the shared one has to give exactly this text.
    const std::string separate = ReadModel(pkg, false);
    EXPECT_EQ(ReadModel(pkg, true), separate);
    // Guards against a comparison of two empty texts, which would pass without showing anything.
    EXPECT_NE(separate, "");
  }
}

// The listing tells a link from a file; what the link leads to is asked of
// the disk, as the configuration reader asks it.
TEST(ReadingOnce, LinkedCandidatesAreReadAsSeparateReadsReadThem) {
  TempPackage pkg({{"project.yaml", kProject},
                   {"elsewhere/user.json", R"({"metadata": {"name": "user", "attributes": [{"name": "linked"}]}})"},
                   {"schemas/user.yaml", "metadata:\n  name: user\n  attributes:\n    - name: fromYaml\n"},
                   {"schemas/order.yaml", "metadata:\n  name: order\n  attributes:\n    - name: fromYaml\n"},
                   {"elsewhere/folder/keep", ""},
                   {"schemas/line.yaml", "metadata:\n  name: line\n"},
                   {"services/", ""},
                   {"api/http/", ""}});
  const std::filesystem::path d(pkg.Folder());
  // Three kinds of target, each under a .json name beside a .yaml file: a real file, a path that
  // does not exist, and a folder. The links are made after the package is written, as the fixture
  // writes plain files and folders only.
  std::filesystem::create_symlink(d / "elsewhere/user.json", d / "schemas/user.json");
  std::filesystem::create_symlink(d / "elsewhere/missing.json", d / "schemas/order.json");
  std::filesystem::create_symlink(d / "elsewhere/folder", d / "schemas/line.json");
  const std::string separate = ReadModel(pkg, false);
  // "linked" can come only from the JSON file behind the link, so finding it proves the link was
  // followed and won over user.yaml. For the other two links it is enough that both ways of
  // reading agree.
  EXPECT_NE(separate.find("linked"), std::string::npos) << separate;
  EXPECT_EQ(ReadModel(pkg, true), separate);
}

// Under the web service's read confinement a reading opens files and
// folders relative to the folders it has opened; a link met there is still
// judged as a read by path judges it, and one that leads outside is refused.
TEST(ReadingOnce, ConfinedReadingsJudgeEveryLinkTheyMeet) {
  struct Case {
    const char* name;
    const char* link;    // made in the package folder
    const char* target;  // relative to the folder holding the package
    bool inside;
  };
  const Case cases[] = {
      {"the schemas folder a link out", "schemas", "outside/schemas", false},
      {"the schemas folder a link in", "schemas", "pkg/kept", true},
      {"a schema file a link out", "schemas/user.yaml", "outside/schemas/user.yaml", false},
      {"a schema file a link in", "schemas/user.yaml", "pkg/kept/user.yaml", true},
      {"an attribute file a link out", "attributes/count.yaml", "outside/count.yaml", false},
  };
  const std::string user = "metadata:\n  name: user\n  attributes:\n    - ref: count\n";
  const std::string count = "metadata:\n  name: count\n  type:\n    primitive: int\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Paths starting with ../ land beside pkg but still in the same temporary folder: outside the
    // confinement, yet removed with the package.
    TempPackage pkg({{"project.yaml", kProject},
                     {"kept/user.yaml", user},
                     {"attributes/", ""},
                     {"schemas/", ""},
                     {"services/", ""},
                     {"api/http/", ""},
                     {"../outside/schemas/user.yaml", user},
                     {"../outside/count.yaml", count}});
    const std::filesystem::path d(pkg.Folder());
    // A plain count.yaml is written unless this case puts a link in its place; the schema refers
    // to count in every case, so one of the two must exist.
    if (std::string(c.link) != "attributes/count.yaml") std::ofstream(d / "attributes/count.yaml") << count;
    // Clears the place for the link. For schemas this removes the folder, which works because it
    // is still empty; for a file that was not written it does nothing.
    std::filesystem::remove(d / c.link);
    std::filesystem::create_symlink(std::filesystem::path(pkg.Parent()) / c.target, d / c.link);
    // The schema file is written for the attribute case alone. In the others, schemas or user.yaml
    // is itself a link by now, and writing through it would change the target.
    if (std::string(c.link) != "schemas" && std::string(c.link) != "schemas/user.yaml") {
      std::ofstream(d / "schemas/user.yaml") << user;
    }
    // Set up after all writing is done, and in force for both readings below. It is destroyed
    // before pkg, so the confinement has ended when the folder is removed.
    platform::files::ReadConfinement scope(pkg.Folder(), "the test root");
    const std::string separate = ReadModel(pkg, false);
    EXPECT_EQ(ReadModel(pkg, true), separate);
    // The refusal text must be missing exactly when the target lies inside. The label given to the
    // confinement is part of that text.
    EXPECT_EQ(separate.find("leads it outside the test root") == std::string::npos, c.inside) << separate;
    // No refusal is not enough: the schema behind the link must really be in the model, with its
    // count attribute.
    if (c.inside) EXPECT_NE(separate.find("schema user count:"), std::string::npos) << separate;
  }
}

// A reading keeps a bounded number of folders open; the attribute groups
// listed past the bound are read by path, as they were before it.
TEST(ReadingOnce, ManyAttributeGroupsAreReadPastTheOpenFolderBound) {
  Files files = {{"project.yaml", kProject}, {"services/", ""}, {"api/http/", ""}};
  std::string schema = "metadata:\n  name: a\n  attributes:\n";
  // One hundred groups with one file each, and the schema refers to every one, so each group has
  // to be searched successfully whether its folder was kept open or not.
  for (int g = 0; g < 100; g++) {
    const std::string n = std::to_string(g);
    files.push_back({"attributes/g" + n + "/f" + n + ".yaml",
                     "metadata:\n  name: f" + n + "\n  description: group " + n + "\n"});
    schema += "    - ref: f" + n + "\n";
  }
  files.push_back({"schemas/a.yaml", schema});
  TempPackage pkg(files);
  const std::string separate = ReadModel(pkg, false);
  EXPECT_EQ(ReadModel(pkg, true), separate);
  // g99 is also the last group in name order, so it is among those beyond the bound. Its file
  // gives no type, hence string.
  EXPECT_NE(separate.find("f99:string[group 99]"), std::string::npos) << separate;
}

TEST(ReadingOnce, EachReadingSeesThePackageAsItIsThen) {
  TempPackage pkg({{"project.yaml", kProject},
                   {"attributes/count.yaml", "metadata:\n  name: count\n  description: first\n"},
                   {"schemas/a.yaml", "metadata:\n  name: a\n  attributes:\n    - ref: count\n"},
                   {"services/", ""},
                   {"api/http/", ""}});
  // The engine is set up once for all three readings. Setting it up again in between would replace
  // the readers and hide anything they had kept.
  SetUpEngine();
  pkg.Use();
  ASSERT_TRUE(engine::RunDSL().ok());
  EXPECT_EQ(expr::AsObject(Root().Schema("a"))->Attribute("count")->Description, "first");

  // Between two readings a file changes, another is added and one is removed.
  const std::filesystem::path d(pkg.Folder());
  // The temporary stream truncates the file and closes it at the end of the statement, so the new
  // text is complete on disk before the next reading.
  std::ofstream(d / "attributes/count.yaml") << "metadata:\n  name: count\n  description: second\n";
  std::ofstream(d / "schemas/b.yaml") << "metadata:\n  name: b\n";
  ASSERT_TRUE(engine::RunDSL().ok());
  // The schema is looked up again after each reading; a pointer from the reading before must not
  // be relied on.
  EXPECT_EQ(expr::AsObject(Root().Schema("a"))->Attribute("count")->Description, "second");
  EXPECT_NE(Root().Schema("b"), nullptr);

  std::filesystem::remove(d / "schemas/b.yaml");
  ASSERT_TRUE(engine::RunDSL().ok());
  // The schema must vanish with its file, which shows that a reading replaces the model and does
  // not add to the previous one.
  EXPECT_EQ(Root().Schema("b"), nullptr);
}

}  // namespace
}  // namespace quorvel::dsl::parser::testing
