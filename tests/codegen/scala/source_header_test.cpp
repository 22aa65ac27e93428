/*
 * Renders the Scala source header section and compares its exact text, blank lines included, then
 * checks that an import's code is its path alone.
 */
#include "codegen/scala/section/source_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/naming.h"

namespace quorvel::codegen::scala::section {
namespace {


// Written the way every file section is written: base functions added,
// parsed and executed.
std::string Render(const SectionTemplate& s) {
  // The error is read only when writing failed. The expectation does not stop the test, so
  // whatever was written is still returned and compared.
  std::string out;
  auto st = s.Write(out);
  EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error().message);
  return out;
}

TEST(ScalaSourceHeader, Rendered) {
  InitNamingTables();
  struct Case {
    std::string label;
    std::vector<ImportSpec> imports;
    std::string want;
  };
  // With imports, two blank lines follow the package line and one follows each import. The name
  // "ignored" must not show up in the output.
  const Case cases[] = {
      {"no imports", {}, "\npackage com.example.domain\n\n"},
      {"two imports",
       {SimpleImport("akka.actor.typed.{ActorRef, Behavior}"), ImportSpec{"ignored", "spray.json._"}},
       "\npackage com.example.domain\n\n\nimport akka.actor.typed.{ActorRef, Behavior}\n\nimport spray.json._\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SectionTemplate s = Header("", "com.example.domain", c.imports);
    EXPECT_EQ(s.Name, "source-header");
    EXPECT_FALSE(s.FuncMap.has_value());
    EXPECT_EQ(Render(s), c.want);
  }
}

TEST(ScalaImportSpec, CodeIsThePath) {
  EXPECT_EQ(ImportSpec({"name", "a.b._"}).Code(), "a.b._");
  EXPECT_EQ(SimpleImport("a.{B, C}").Code(), "a.{B, C}");
  EXPECT_EQ(SimpleImport("x").Name, "");
}

}  // namespace
}  // namespace quorvel::codegen::scala::section
