// Every generated Scala source must parse. The installed compiler's parser
// predates trailing commas, so the check reads a copy in which only a comma
// followed by white space, a line break and a closing bracket is dropped.
#include <gtest/gtest.h>

#include <regex>

#include "kindrel/codegen/generate.h"
#include "model_fixture.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::kindrel::testing {

namespace expr = ::quorvel::dsl::expr;

namespace {

using ::quorvel::codegen::Options;

// Generates actor sources for three behaviour types under several combinations of service,
// sub-project and parent module, then for the bundled example package, and hands them all to a
// single scalac run. Both loops append the paths returned by Generate to one list, from which the
// compiler's copies are made at the end. In the first loop the build hook supplies the model, so
// it is set before each Generate call.
class ScalaParseTest : public ModelTest {};

TEST_F(ScalaParseTest, EveryGeneratedFileParses) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  struct Run {
    std::string service, type, spn, pn;
  };
  const Run runs[] = {
      {"order", "entityBehavior", "", "sales"},
      {"order", "serviceBehavior", "admin-api", "sales"},
      {"order", "shardRepositoryBehavior", "", ""},
      {"order_item", "entityBehavior", "", ""},
      {"order_item", "shardRepositoryBehavior", "admin-api", "sales"},
      {"Item", "entityBehavior", "", ""},
      {"Item", "serviceBehavior", "", "x"},
      {"Item", "shardRepositoryBehavior", "s", "x"},
  };
  std::vector<std::string> written;
  int n = 0;
  for (const auto& r : runs) {
    SCOPED_TRACE(r.service + " " + r.type);
    const std::string service = r.service;
    // The lambda holds its own copy of the service name, so the stored builder does not refer to
    // the loop's variables.
    build = [service] {
      BuildOrderModel(service);
      // Odd names: an upper-case method name and a capitalised type.
      auto* m = expr::Root().Service(service)->AddMethod("ArchiveAll");
      m->Type = "command";
      m->Payload = ObjectOf({{service + "Id", &expr::String, true}, {"reason", &expr::String, true}});
      auto* q = expr::Root().Service(service)->AddMethod("countAll");
      q->Type = "Command";
      q->Payload = ObjectOf({});
    };
    // The counter runs on through both loops, giving directories 0 to 7 here and 8 to 10 for the
    // example package, so no run writes into another's output.
    const fs::path out = dir / std::to_string(n++);
    auto result = codegen::Generate(out.string() + "/", "actor",
                                    Options{{"subProjectName", r.spn},
                                            {"actorType", r.type},
                                            {"actorName", r.service},
                                            {"parentModuleName", r.pn}});
    ASSERT_TRUE(result) << result.error().message;
    // An empty list would add nothing to the compiler run and let the test pass without parsing
    // anything for this case.
    ASSERT_FALSE(result->empty());
    written.insert(written.end(), result->begin(), result->end());
  }
  // The bundled example package, read from its design files.
  UseExamplePackage();
  for (const std::string type : {"entityBehavior", "serviceBehavior", "shardRepositoryBehavior"}) {
    SCOPED_TRACE(type);
    const fs::path out = dir / std::to_string(n++);
    auto result = codegen::Generate(out.string() + "/", "actor",
                                    Options{{"subProjectName", "web-shop"},
                                            {"actorType", type},
                                            {"actorName", "customer"},
                                            {"parentModuleName", "customer"}});
    ASSERT_TRUE(result) << result.error().message;
    ASSERT_FALSE(result->empty());
    written.insert(written.end(), result->begin(), result->end());
  }
  const fs::path copies = dir / "parse";
  fs::create_directories(copies);
  // Group 1 puts back everything but the comma: "b,\n)" becomes "b\n)", while "f(a, b)" has no
  // line break before its bracket and stays as it is.
  const std::regex trailingComma(",([ \\t]*\\n\\s*[)\\]}])");
  // Stopping after the parser leaves imports and types unresolved, so the sources need no Akka on
  // the class path.
  std::vector<std::string> args = {"-Ystop-after:parser", "-d", copies.string()};
  for (size_t i = 0; i < written.size(); ++i) {
    // Different runs can produce files of the same name; the index keeps their copies apart in
    // this one directory.
    const fs::path copy = copies / (std::to_string(i) + "_" + fs::path(written[i]).filename().string());
    std::ofstream(copy) << std::regex_replace(ReadFile(written[i]), trailingComma, "$1");
    args.push_back(copy.string());
  }
  auto r = quorvel::testing::RunProcess(scalac.path, args);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
}  // namespace quorvel::kindrel::testing
