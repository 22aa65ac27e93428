// Import queries and edits: use by a selector qualifier under Go's scoping,
// groups, deletion, sorting and duplicates, commented-out imports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/resolve.h"

namespace quorvel::platform::gosrc {
namespace {

// Parses small Go sources, binds their names with Resolve, and checks the queries and edits made
// on their imports. DeleteImport and SortImports change the parsed file in place, its import list,
// comments and line numbering included, so the tests take the line count before an edit and read
// everything else from the same SourceFile afterwards. Parse is the common entry and reports a
// source that has errors.
std::unique_ptr<SourceFile> Parse(const std::string& src) {
  auto sf = ParseFile("a.go", src);
  EXPECT_TRUE(sf->ok()) << sf->ErrorText();
  Resolve(*sf->file());
  return sf;
}

// Import names are left out, so two imports of one path under different names look alike in the
// result.
std::vector<std::string> Paths(const File& f) {
  std::vector<std::string> out;
  for (ImportSpec* s : f.imports) out.push_back(ImportPath(s));
  return out;
}

struct UseCase {
  const char* name;
  const char* body;  // after "package p\nimport \"fmt\"\n"
  bool used;
};

// A local name takes effect only after its own declaration, so in "var fmt = fmt.Sprint()" the
// right side still means the import. A top-level name covers the whole package, even above its
// declaration. Field names and labels never hide the import, and a name bound in an inner block or
// an if statement stops hiding it where that scope ends.
const UseCase kUseCases[] = {
    {"plain call", "func f() { fmt.Println() }", true},
    {"type position", "var _ fmt.Stringer", true},
    {"local variable", "func f() { fmt := x{}; fmt.Println() }", false},
    {"parameter", "func f(fmt T) { fmt.X() }", false},
    {"result", "func f() (fmt T) { fmt.X(); return }", false},
    {"receiver", "func (fmt T) M() { fmt.X() }", false},
    {"type parameter", "func F[fmt any]() { _ = fmt.X }", false},
    {"receiver type parameter", "func (r R[fmt]) M() { _ = fmt.X }", false},
    {"top-level declared later", "func f() { fmt.X() }\nvar fmt T", false},
    {"top-level function", "func fmt() {}\nvar _ = fmt.X", false},
    {"use before local declaration", "func f() { fmt.X(); fmt := 1; _ = fmt }", true},
    {"shadow in inner block only", "func f() { { fmt := 1; _ = fmt.Y }; fmt.X() }", true},
    {"range variable", "func f() { for _, fmt := range xs { fmt.X() } }", false},
    {"range expression before variables", "func f() { for fmt := range fmt.X() { _ = fmt } }", true},
    {"func literal parameter", "var _ = func(fmt T) { fmt.X() }", false},
    {"func type parameter name", "var f func(fmt int) fmt.Stringer", true},
    {"type switch binding", "func f() { switch fmt := v.(type) { case int: fmt.X() } }", false},
    {"type switch case type", "func f() { switch fmt := v.(type) { case fmt.Stringer: _ = fmt } }", true},
    {"local var spec value", "func f() { var fmt = fmt.Sprint(); _ = fmt }", true},
    {"local type", "func f() { type fmt struct{}; _ = fmt.X }", false},
    {"selector of a selector", "func f() { _ = x.fmt.Y }", false},
    {"field named like the import", "type T struct{ fmt int }\nfunc (t T) f() { _ = t.fmt }", false},
    {"if initializer", "func f() { if fmt := g(); fmt.ok { } }", false},
    {"if initializer scope ends", "func f() { if fmt := g(); true { _ = fmt }; fmt.X() }", true},
    {"select receive", "func f() { select { case fmt := <-c: fmt.X() } }", false},
    {"label is not a binding", "func f() {\nfmt:\n\tfmt.X()\n}", true},
};

TEST(GoImports, UsesImportFollowsScopes) {
  for (const UseCase& c : kUseCases) {
    SCOPED_TRACE(c.name);
    auto sf = Parse(std::string("package p\nimport \"fmt\"\n") + c.body + "\n");
    EXPECT_EQ(UsesImport(*sf->file(), "fmt"), c.used);
  }
}

TEST(GoImports, ImportNameAndUse) {
  auto sf = Parse(
      "package p\n"
      "import (\n"
      "\t\"fmt\"\n"
      "\tbeegoPersistent \"github.com/x/persistence\"\n"
      "\t\"github.com/x/go-yaml\"\n"
      "\t_ \"embed\"\n"
      "\t. \"strings\"\n"
      ")\n"
      "var _ = beegoPersistent.X\n"
      "var _ = yaml.Y\n");
  const auto& imps = sf->file()->imports;
  ASSERT_EQ(imps.size, 5u);
  EXPECT_EQ(ImportName(imps[0]), "fmt");
  EXPECT_EQ(ImportName(imps[1]), "beegoPersistent");
  // Without an explicit name the last path element is taken as it stands, so the yaml.Y below does
  // not count as a use of this import.
  EXPECT_EQ(ImportName(imps[2]), "go-yaml");
  EXPECT_FALSE(ImportUsed(*sf->file(), imps[0]));
  EXPECT_TRUE(ImportUsed(*sf->file(), imps[1]));
  // Used only under its package name, which differs from the path's end.
  EXPECT_FALSE(ImportUsed(*sf->file(), imps[2]));
  // Blank and dot imports count as used although no qualifier can refer to them: the first binds
  // no name, and the second brings its names in unqualified.
  EXPECT_TRUE(ImportUsed(*sf->file(), imps[3]));
  EXPECT_TRUE(ImportUsed(*sf->file(), imps[4]));
}

const char* kGrouped =
    "package p\n"
    "\n"
    "import (\n"
    "\t\"fmt\"\n"
    "\t\"os\"\n"
    "\n"
    "\t\"a.com/x\"\n"
    "\t//_ \"b.com/y\"\n"
    "\t\"c.com/z\"\n"
    ")\n"
    "import \"strings\"\n";

// The blank line, the commented-out import and the end of the first declaration each end a group,
// which makes four groups out of four import lines and one more than the cuts.
TEST(GoImports, GroupsSplitAtBlankAndCommentLines) {
  auto sf = Parse(kGrouped);
  std::vector<std::vector<std::string>> got;
  for (const auto& g : ImportGroups(*sf)) {
    got.emplace_back();
    for (ImportSpec* s : g) got.back().push_back(ImportPath(s));
  }
  std::vector<std::vector<std::string>> want = {{"fmt", "os"}, {"a.com/x"}, {"c.com/z"}, {"strings"}};
  EXPECT_EQ(got, want);
}

TEST(GoImports, DeleteClosesTheLineAndKeepsCommentedImports) {
  auto sf = Parse(kGrouped);
  int lines = sf->LineCount();
  EXPECT_TRUE(DeleteImport(*sf, "", "os"));
  EXPECT_EQ(Paths(*sf->file()), (std::vector<std::string>{"fmt", "a.com/x", "c.com/z", "strings"}));
  EXPECT_EQ(sf->LineCount(), lines - 1);
  const auto& imps = sf->file()->imports;
  // The blank line between the groups stays.
  EXPECT_EQ(sf->Line(NodePos(imps[1])) - sf->Line(NodeEnd(imps[0])), 2);
  ASSERT_EQ(sf->file()->comments.size, 1u);
  EXPECT_EQ(sf->file()->comments[0]->list[0]->text, "//_ \"b.com/y\"");
  // The result tells whether a matching import was found, so deleting it a second time gives
  // false.
  EXPECT_FALSE(DeleteImport(*sf, "", "os"));
  // A named import is deleted with its name only.
  auto named = Parse("package p\nimport (\n\tx \"a/b\"\n\t\"c\"\n)\n");
  EXPECT_FALSE(DeleteImport(*named, "", "a/b"));
  EXPECT_TRUE(DeleteImport(*named, "x", "a/b"));
  EXPECT_EQ(Paths(*named->file()), (std::vector<std::string>{"c"}));
  auto* decl = As<GenDecl>(named->file()->decls[0]);
  ASSERT_NE(decl, nullptr);
  EXPECT_NE(decl->lparen, kNoPos);  // the parentheses stay
}

// The import is the only one of a declaration without parentheses, so the whole declaration goes
// and only the var remains. The comment on its line goes too, unlike the comment on a line of its
// own in the test above.
TEST(GoImports, DeleteDropsAnEmptyDeclarationAndItsComment) {
  auto sf = Parse("package p\nimport \"fmt\" // printing\nvar x int\n");
  EXPECT_TRUE(DeleteImport(*sf, "", "fmt"));
  EXPECT_EQ(sf->file()->decls.size, 1u);
  EXPECT_EQ(sf->file()->imports.size, 0u);
  EXPECT_EQ(sf->file()->comments.size, 0u);
}

struct SortCase {
  const char* name;
  const char* imports;  // the lines inside import ( ... )
  std::vector<std::string> want;
};

// Sorting stays within a run: z, y, blank, b, a becomes y, z, blank, a, b. A duplicate is dropped
// only if its name matches as well, so "y" and x "y" both stay and appear as two equal paths.
const SortCase kSortCases[] = {
    {"sorts a run", "\t\"z\"\n\t\"a\"\n\t\"m\"\n", {"a", "m", "z"}},
    {"runs stay apart", "\t\"z\"\n\t\"y\"\n\n\t\"b\"\n\t\"a\"\n", {"y", "z", "a", "b"}},
    {"comment line splits runs", "\t\"b\"\n\t// \"x\"\n\t\"a\"\n", {"b", "a"}},
    {"duplicate removed", "\t\"z\"\n\t\"y\"\n\t\"y\"\n", {"y", "z"}},
    {"named duplicate kept", "\t\"y\"\n\tx \"y\"\n", {"y", "y"}},
    {"commented duplicate kept once with its comment", "\t\"y\" // keep\n\t\"y\"\n", {"y"}},
};

TEST(GoImports, SortImportsByRun) {
  for (const SortCase& c : kSortCases) {
    SCOPED_TRACE(c.name);
    auto sf = Parse(std::string("package p\n\nimport (\n") + c.imports + ")\n\nvar v int\n");
    SortImports(*sf);
    EXPECT_EQ(Paths(*sf->file()), c.want);
    // Imports of one run end up on consecutive lines, in order.
    const auto& imps = sf->file()->imports;
    // Reordering the list alone would not pass: the specs must also take new positions in the
    // file, each strictly after the one before.
    for (uint32_t i = 1; i < imps.size; i++) {
      EXPECT_GT(NodePos(imps[i]), NodePos(imps[i - 1]));
    }
  }
}

TEST(GoImports, SortMovesLineCommentsAndClosesGaps) {
  auto sf = Parse("package p\n\nimport (\n\t\"b\" // bee\n\t\"a\"\n\t\"a\"\n\n)\n\nvar v int\n");
  int lines = sf->LineCount();
  SortImports(*sf);
  const auto& imps = sf->file()->imports;
  ASSERT_EQ(imps.size, 2u);
  EXPECT_EQ(ImportPath(imps[1]), "b");
  ASSERT_EQ(sf->file()->comments.size, 1u);
  CommentGroup* bee = sf->file()->comments[0];
  EXPECT_EQ(bee->list[0]->text, "// bee");
  // The comment has a position of its own in the file's comment list, so it must be moved together
  // with its import.
  EXPECT_EQ(sf->Line(NodePos(bee)), sf->Line(NodePos(imps[1])));
  EXPECT_EQ(sf->Line(NodePos(imps[1])), sf->Line(NodePos(imps[0])) + 1);
  // The duplicate's line and the blank line before ")" are gone.
  EXPECT_EQ(sf->LineCount(), lines - 2);
  // The closing parenthesis is checked separately, since its position belongs to the declaration
  // and not to an import.
  auto* decl = As<GenDecl>(sf->file()->decls[0]);
  EXPECT_EQ(sf->Line(decl->rparen), sf->Line(NodePos(imps[1])) + 1);
}

}  // namespace
}  // namespace quorvel::platform::gosrc
