#include "codegen/golang/section/source_header.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "codegen/naming.h"
#include "support/oracles.h"

namespace quorvel::codegen::golang::section {
namespace {

namespace tmpl = platform::tmpl;

// Written the way every file section is written: base functions added,
// parsed and executed.
std::string Render(const SectionTemplate& s) {
  std::string out;
  auto st = s.Write(out);
  EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error().message);
  return out;
}

TEST(GoImportSpec, Code) {
  struct Case {
    ImportSpec spec;
    std::string want;
  };
  const Case cases[] = {
      {SimpleImport("fmt"), "\"fmt\""},
      {NewImport("beegoPersistent", "example.com/persistent/beego"),
       "beegoPersistent \"example.com/persistent/beego\""},
      {NewImport("_", "github.com/go-sql-driver/mysql"), "_ \"github.com/go-sql-driver/mysql\""},
      {NewImport("//_", "example.com/app/pkg/models"), "//_ \"example.com/app/pkg/models\""},
      {NewImport("", "os"), "\"os\""},
      // Whatever a path holds, it stays one import path.
      {SimpleImport("example.com/a\"b+PWNED"), "\"example.com/a\\\"b+PWNED\""},
      {NewImport("x", "a\\b\nc"), "x \"a\\\\b\\nc\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.spec.Code(), c.want);
  }
}

TEST(GoSourceHeader, Rendered) {
  InitNamingTables();
  struct Case {
    std::string label;
    std::vector<ImportSpec> imports;
    std::string want;
  };
  const Case cases[] = {
      {"no imports", {}, "\npackage domain\n"},
      {"one import", {SimpleImport("fmt")}, "\npackage domain\nimport \"fmt\"\n\n"},
      {"several imports",
       {SimpleImport("fmt"), NewImport(".", "example.com/app/pkg/log"),
        NewImport("//_", "example.com/app/pkg/port/beego/routers")},
       "\npackage domain\nimport (\n\"fmt\"\n. \"example.com/app/pkg/log\"\n"
       "//_ \"example.com/app/pkg/port/beego/routers\"\n)\n\n"},
      // A disabled import alone still goes into a block: on the import line
      // itself the comment would leave "import" without a path.
      {"only a disabled import", {NewImport("//", "example.com/app/handler")},
       "\npackage domain\nimport (\n// \"example.com/app/handler\"\n)\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SectionTemplate s = Header("", "domain", c.imports);
    EXPECT_EQ(s.Name, "source-header");
    EXPECT_FALSE(s.FuncMap.has_value());
    EXPECT_EQ(Render(s), c.want);
  }
}

// Whether gofmt accepts the text as a Go source file.
bool GofmtParses(const std::string& gofmt, const std::string& source) {
  char path[] = "/tmp/quorvel_header_XXXXXX.go";
  int fd = mkstemps(path, 3);
  if (fd < 0) return false;
  close(fd);
  std::ofstream(path) << source;
  std::string cmd = gofmt + " -e " + path + " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  std::remove(path);
  return rc == 0;
}

// Every header, followed by a declaration, is a Go file that parses:
// disabled imports are comments inside a block, never a bare "import".
TEST(GoSourceHeader, ParsesAsGo) {
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  InitNamingTables();
  const std::vector<std::vector<ImportSpec>> importLists = {
      {},
      {SimpleImport("fmt")},
      {NewImport("//", "example.com/app/handler")},
      {NewImport("//_", "example.com/app/models")},
      {SimpleImport("fmt"), NewImport("//_", "example.com/app/models"), NewImport("_", "example.com/driver")},
  };
  for (const auto& imports : importLists) {
    std::string text = Render(Header("", "domain", imports)) + "var V = 1\n";
    SCOPED_TRACE(text);
    EXPECT_TRUE(GofmtParses(gofmt.path, text));
  }
}

TEST(GoSourceHeader, DataMap) {
  SectionTemplate s = Header("title", "beego", {SimpleImport("fmt")});
  const tmpl::Map& data = s.Data.AsMap();
  EXPECT_EQ(data.at("Title").AsString(), "title");
  EXPECT_EQ(data.at("Pkg").AsString(), "beego");
  ASSERT_EQ(data.at("Imports").AsList().size(), 1u);
  const tmpl::Record& rec = data.at("Imports").AsList()[0].AsRecord();
  EXPECT_EQ(rec.Field("Path")->AsString(), "fmt");
  EXPECT_EQ(rec.Field("Name")->AsString(), "");
  auto code = (*rec.Method("Code"))({});
  ASSERT_TRUE(code.ok());
  EXPECT_EQ(code->AsString(), "\"fmt\"");
}

}  // namespace
}  // namespace quorvel::codegen::golang::section
