// The module's Generate and its generator: the one document file, the
// command words, the version option, and the registry left empty.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "codegen/file.h"
#include "pellion/codegen/openapi/model_fixture.h"
#include "pellion/codegen/generate.h"
#include "pellion/codegen/generator/openapi/generator.h"
#include "support/files.h"

namespace quorvel::pellion::codegen::openapi::testing {

namespace base = ::quorvel::platform::base;
namespace engine = ::quorvel::dsl::engine;

namespace {

namespace fs = std::filesystem;

class GenerateTest : public DesignTest {
 protected:
  // The design is only stored in parser.build here and does not exist until the DSL runs.
  void SetUp() override {
    DesignTest::SetUp();
    parser.build = [] {
      Root().Project->Version = "1.0";
      ServiceExpr* svc = Root().AddService("user");
      Endpoint(Bind(svc, "user", "/users"), Method(svc, "list", Obj({}), nullptr), "GET", "");
    };
  }
  ::quorvel::testing::TempDir tmp;
  // Members are initialised in the order they are declared, so dir must stay below tmp, whose path
  // it reads.
  const std::string dir = tmp.path();
};

using ::quorvel::testing::ReadFile;

TEST_F(GenerateTest, TheGeneratorsFile) {
  // The generator is called directly in this test, so the design has to be run first to give Roots
  // something to return. The tests that go through Generate make no such call.
  ASSERT_TRUE(engine::RunDSL().ok());
  // The version word does not choose the document: with v9 the text below still equals the YAML of
  // NewV2.
  generator::openapi::Generator g("v9");
  EXPECT_EQ(g.GeneratorName(), "OpenApi");
  auto files = g.Gen(engine::Context().Roots());
  ASSERT_TRUE(files.ok());
  ASSERT_EQ(files->size(), 1u);
  const auto& f = files->front();
  EXPECT_EQ(f.RelativePath, "document/openapi/swagger.yaml");
  // These flags go with ExistingDocumentIsLeftAlone, where a file already at this path keeps its
  // text.
  EXPECT_TRUE(f.SkipExist);
  EXPECT_FALSE(f.IsTrunc);
  ASSERT_EQ(f.SectionTemplates.size(), 1u);
  EXPECT_EQ(f.SectionTemplates[0].Name, "openapi");
  EXPECT_EQ(f.SectionTemplates[0].Source, "{{ toYAML .V2spec}}");
  ASSERT_TRUE(f.SectionTemplates[0].FuncMap.has_value());
  EXPECT_EQ(f.SectionTemplates[0].FuncMap->size(), 1u);
  EXPECT_EQ(f.SectionTemplates[0].FuncMap->count("toYAML"), 1u);
  // The section is rendered into a string, so its text is compared without a file being written.
  std::string out;
  ASSERT_TRUE(f.SectionTemplates[0].Write(out).ok());
  EXPECT_EQ(out, Yaml(*NewV2(&Root())));
  // Roots other than the design root are passed over.
  EXPECT_TRUE(g.Gen({})->empty());
}

TEST_F(GenerateTest, CommandWordsAndVersions) {
  struct Case {
    std::string name;
    std::string word;
    ::quorvel::codegen::Options options;
    size_t files;
  };
  const Case cases[] = {
      {"openapi", "openapi", {{"version", std::string("v2")}}, 1},
      {"another version, same document", "openapi", {{"version", std::string("v3")}}, 1},
      {"no version", "openapi", {}, 1},
      {"another word", "go-project", {{"version", std::string("v2")}}, 0},
  };
  std::string first;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A document that exists is skipped, so without this removal the second case would get no path
    // back instead of 1.
    fs::remove_all(dir + "/out");
    auto paths = Generate(dir + "/out", c.word, c.options);
    ASSERT_TRUE(paths.ok()) << paths.error().message;
    EXPECT_EQ(paths->size(), c.files);
    EXPECT_EQ(::quorvel::codegen::RegisteredGeneratorCount(), 0u);
    // The output folder is made even for a word that yields no file.
    EXPECT_TRUE(fs::is_directory(dir + "/out"));
    if (c.files == 0) continue;
    EXPECT_EQ(paths->front(), dir + "/out/document/openapi/swagger.yaml");
    const std::string text = ReadFile(paths->front());
    // The first text produced becomes the reference, so v2, v3 and no version must agree to the
    // byte.
    if (first.empty()) first = text;
    EXPECT_EQ(text, first);
    // The 16 characters are the 14 of the first line, its line break and the first letter of the
    // next key.
    EXPECT_EQ(text.substr(0, 16), "swagger: \"2.0\"\ni");
  }
}

TEST_F(GenerateTest, ExistingDocumentIsLeftAlone) {
  fs::create_directories(dir + "/out/document/openapi");
  std::ofstream(dir + "/out/document/openapi/swagger.yaml") << "old";
  auto paths = Generate(dir + "/out", "openapi", {{"version", std::string("v2")}});
  ASSERT_TRUE(paths.ok());
  // The returned paths name files written by this run, so a skipped one is not listed and the call
  // still succeeds.
  EXPECT_TRUE(paths->empty());
  EXPECT_EQ(ReadFile(dir + "/out/document/openapi/swagger.yaml"), "old");
}

TEST_F(GenerateTest, VersionThatIsNotTextIsAnInternalError) {
  // The option holds a bool where a string is expected. This is thrown as an exception and does
  // not come back as an error in the result.
  EXPECT_THROW((void)Generate(dir + "/out", "openapi", {{"version", true}}), base::InternalError);
}

}  // namespace
}  // namespace quorvel::pellion::codegen::openapi::testing
