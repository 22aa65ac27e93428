// Sorting imports lays out the import block as gofmt does: the same imports
// on the same lines (relative to the import keyword), duplicates dropped,
// comments on the lines of the imports they belong to, gaps closed.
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

namespace quorvel::platform::gosrc {
namespace {

namespace fs = std::filesystem;

// "line: item item" for each line of the first import declaration that
// holds an import or a comment, lines counted from the import keyword.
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
  std::sort(items.begin(), items.end());
  std::string out;
  int line = -1;
  for (const auto& [l, p, text] : items) {
    if (l != line) {
      out += "\n" + std::to_string(l) + ":";
      line = l;
    }
    out += " " + text;
  }
  out += "\nrparen " + std::to_string(sf.Line(decl->rparen) - base);
  return out;
}

std::string Gofmt(const std::string& src) {
  std::string gofmt;
  for (const char* p : {"/usr/bin/gofmt", "/usr/lib/go-1.19/bin/gofmt"}) {
    if (fs::exists(p)) gofmt = p;
  }
  if (gofmt.empty()) return "";
  fs::path file = fs::temp_directory_path() / ("gosrc_sort_" + std::to_string(::getpid()) + ".go");
  std::ofstream(file, std::ios::binary) << src;
  std::string out;
  if (FILE* p = popen((gofmt + " " + file.string() + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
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
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string src = std::string("package p\n\nimport (\n") + c.block + ")\n\nvar v int\n";
    std::string formatted = Gofmt(src);
    if (formatted.empty()) GTEST_SKIP() << "no gofmt";
    auto ours = ParseFile("a.go", src);
    ASSERT_TRUE(ours->ok()) << ours->ErrorText();
    SortImports(*ours);
    auto theirs = ParseFile("b.go", formatted);
    ASSERT_TRUE(theirs->ok()) << theirs->ErrorText();
    EXPECT_EQ(Layout(*ours), Layout(*theirs)) << formatted;
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
