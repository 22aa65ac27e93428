// Sorting imports lays out the import block as gofmt does: the same imports
// on the same lines (relative to the import keyword), duplicates dropped,
// comments on the lines of the imports they belong to, gaps closed. Deleting
// the unused imports and then sorting lays it out as goimports does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/resolve.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::platform::gosrc {
namespace {

namespace fs = std::filesystem;

// "line: item item" for each line of the first import declaration that
// holds an import, a comment or the closing parenthesis, lines counted from
// the import keyword.
std::string Layout(const SourceFile& sf) {
  const GenDecl* decl = nullptr;
  for (Node* d : sf.file()->decls) {
    if (auto* g = As<GenDecl>(d); g != nullptr && g->tok == Tok::Import) {
      decl = g;
      break;
    }
  }
  if (decl == nullptr) return "";
  int base = sf.Line(decl->tokPos);
  Pos end = NodeEnd(decl);
  std::vector<std::tuple<int, Pos, std::string>> items;
  for (Node* s : decl->specs) {
    auto* is = static_cast<ImportSpec*>(s);
    std::string text = is->name != nullptr ? std::string(is->name->name) + " " : "";
    items.emplace_back(sf.Line(NodePos(is)) - base, NodePos(is), text + std::string(is->path->value));
  }
  for (CommentGroup* g : sf.file()->comments) {
    if (NodePos(g) < decl->tokPos || NodePos(g) > end) continue;
    for (Comment* c : g->list) items.emplace_back(sf.Line(c->slash) - base, c->slash, std::string(c->text));
  }
  items.emplace_back(sf.Line(decl->rparen) - base, decl->rparen, ")");
  std::sort(items.begin(), items.end());
  // Several blank lines print as one, so a wider gap counts as one.
  std::string out;
  int line = 0;
  int shown = 0;
  for (const auto& [l, p, text] : items) {
    if (l != line) {
      shown += std::min(l - line, 2);
      line = l;
      out += "\n" + std::to_string(shown) + ":";
    }
    out += " " + text;
  }
  return out;
}

// The output of the tool run on a file holding src.
std::string RunTool(const std::string& tool, const std::string& src) {
  fs::path file = fs::temp_directory_path() / ("gosrc_sort_" + std::to_string(::getpid()) + ".go");
  std::ofstream(file, std::ios::binary) << src;
  std::string out = ::quorvel::testing::RunShell(tool + " " + file.string() + " 2>/dev/null").out;
  fs::remove(file);
  return out;
}

struct Case {
  const char* name;
  const char* block;  // the lines between "import (" and ")"
};

const Case kCases[] = {
    {"one run", "\t\"os\"\n\t\"fmt\"\n\t\"bytes\"\n"},
    {"two runs", "\t\"os\"\n\t\"fmt\"\n\n\t\"b.com/y\"\n\t\"a.com/x\"\n"},
    {"duplicates", "\t\"os\"\n\t\"fmt\"\n\t\"os\"\n\t\"fmt\"\n"},
    {"line comments move along", "\t\"os\" // o\n\t\"fmt\" // f\n\t\"bytes\"\n"},
    {"commented-out import", "\t\"os\"\n\t//_ \"x.com/y\"\n\t\"fmt\"\n\t// \"z\"\n\t\"bytes\"\n"},
    {"named imports", "\ty \"b\"\n\tx \"b\"\n\t_ \"a\"\n\t. \"c\"\n"},
    {"duplicate with comment", "\t\"fmt\" // keep\n\t\"fmt\"\n\t\"os\"\n"},
    {"blank line before paren", "\t\"os\"\n\t\"fmt\"\n\t\"fmt\"\n\n"},
    {"doc comment above a run", "\t// doc\n\t\"os\"\n\t\"fmt\"\n"},
    {"triple duplicate", "\t\"os\"\n\t\"os\"\n\t\"fmt\"\n\t\"os\"\n"},
    {"duplicates in two runs", "\t\"os\"\n\t\"os\"\n\n\t\"fmt\"\n\t\"fmt\"\n\t\"a\"\n"},
    {"block comment after import", "\t\"os\" /* o */\n\t\"fmt\"\n"},
    {"single import", "\t\"os\"\n"},
};

TEST(GoImportSort, LayoutMatchesGofmt) {
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string src = std::string("package p\n\nimport (\n") + c.block + ")\n\nvar v int\n";
    std::string formatted = RunTool(gofmt.path, src);
    ASSERT_FALSE(formatted.empty()) << "gofmt gave no output";
    auto ours = ParseFile("a.go", src);
    ASSERT_TRUE(ours->ok()) << ours->ErrorText();
    SortImports(*ours);
    auto theirs = ParseFile("b.go", formatted);
    ASSERT_TRUE(theirs->ok()) << theirs->ErrorText();
    EXPECT_EQ(Layout(*ours), Layout(*theirs)) << formatted;
  }
}

struct DeleteCase {
  const char* name;
  const char* src;
};

const DeleteCase kDeleteCases[] = {
    {"unused across groups",
     "package p\n\nimport (\n\t\"bytes\"\n\t\"fmt\"\n\t\"os\"\n\n\t\"strings\"\n\t\"time\"\n)\n\n"
     "var _ = fmt.X\nvar _ = time.Y\n"},
    {"one left", "package p\n\nimport (\n\t\"fmt\"\n\t\"os\"\n)\n\nvar _ = fmt.X\n"},
    {"with line comment", "package p\n\nimport (\n\t\"os\" // os\n\t\"fmt\"\n)\n\nvar _ = fmt.X\n"},
    {"shadowed", "package p\n\nimport (\n\t\"fmt\"\n\t\"os\"\n)\n\nfunc f(os int) { _ = os.X; fmt.Y() }\n"},
    {"unsorted with unused",
     "package p\n\nimport (\n\t\"time\"\n\t\"os\"\n\t\"fmt\"\n\t\"bytes\"\n)\n\nvar _ = fmt.X\nvar _ = time.Y\n"},
};

TEST(GoImportSort, DeleteUnusedThenSortMatchesGoimports) {
  QUORVEL_NEED_ORACLE(goimports, ::quorvel::testing::Tool("goimports"));
  for (const DeleteCase& c : kDeleteCases) {
    SCOPED_TRACE(c.name);
    std::string fixed = RunTool(goimports.path, c.src);
    ASSERT_FALSE(fixed.empty()) << "goimports gave no output";
    auto ours = ParseFile("a.go", c.src);
    ASSERT_TRUE(ours->ok()) << ours->ErrorText();
    Resolve(*ours->file());
    std::vector<std::pair<std::string, std::string>> unused;
    for (const auto& group : ImportGroups(*ours)) {
      for (ImportSpec* s : group) {
        if (!ImportUsed(*ours->file(), s)) {
          unused.emplace_back(s->name != nullptr ? std::string(s->name->name) : "", ImportPath(s));
        }
      }
    }
    for (const auto& [name, path] : unused) EXPECT_TRUE(DeleteImport(*ours, name, path));
    SortImports(*ours);
    auto theirs = ParseFile("b.go", fixed);
    ASSERT_TRUE(theirs->ok()) << theirs->ErrorText();
    EXPECT_EQ(Layout(*ours), Layout(*theirs)) << fixed;
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
