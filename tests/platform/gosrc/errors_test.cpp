// Syntax errors carry the line, column and wording of Go's own parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/resolve.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::platform::gosrc {
namespace {

namespace fs = std::filesystem;

// Feeds malformed Go sources to ParseFile and checks what it reports, first against a table of
// expected first errors, then against the gofmt tool on the same sources. Both table tests reduce
// a parse to one string with FirstError, and the tool's output is cut to the same form before the
// two are compared. The other tests cover the error text with its path, the allErrors option, the
// cap on the number of errors, and inputs that nest or chain very deeply.
struct Case {
  const char* name;
  const char* src;
  const char* first;  // first reported error as "line:column: message"
};

// Lines and columns count from 1 and a tab is one column: in "\tx := 1 y" the y is at column 9.
// End of input after a final newline still belongs to the last line, so in "truncated body" the
// brace is 4:1, its newline 4:2 and EOF 4:3. The literal "\xff" "b" is split because the hex
// escape would otherwise take the b as a further digit.
const Case kCases[] = {
    {"truncated body", "package p\nfunc f() {\n\tif x {\n}\n", "4:3: expected '}', found 'EOF'"},
    {"stray ident", "package p\nfunc f() {\n\tx := 1 y\n}\n", "3:9: expected ';', found y"},
    {"unterminated string", "package p\nvar x = \"abc\n", "2:9: string literal not terminated"},
    {"unterminated raw string", "package p\nvar x = `abc\n", "2:9: raw string literal not terminated"},
    {"unterminated comment", "package p\nvar x = 1 + /* abc", "2:13: comment not terminated"},
    {"only a comment", "/* abc", "1:1: comment not terminated"},
    {"bad encoding in a line comment", "package p\n// a\xff" "b\nvar x = 1\n", "2:5: illegal UTF-8 encoding"},
    {"bad encoding in a block comment", "package p\n/* a\xff */\n", "2:5: illegal UTF-8 encoding"},
    {"bad encoding in a string", "package p\nvar x = \"a\xff\"\n", "2:11: illegal UTF-8 encoding"},
    {"byte order mark in a raw string", "package p\nvar x = `a\xef\xbb\xbf`\n", "2:11: illegal byte order mark"},
    {"unknown escape then bad encoding", "package p\nvar x = \"a\\q\xff\"\n", "2:12: unknown escape sequence"},
    {"extra closing brace", "package p\nfunc f() {\nx := 1 }\n}}", "4:1: expected declaration, found '}'"},
    {"no package clause", "x", "1:1: expected 'package', found x"},
    {"empty file", "", "1:1: expected 'package', found 'EOF'"},
    {"package clause only", "package", "1:8: expected 'IDENT', found 'EOF'"},
    {"import after decl", "package p\nimport \"a\"\nvar x int\nimport \"b\"\n",
     "4:1: expected declaration, found 'import'"},
    {"import without path", "package p\nimport x\n", "2:9: expected 'STRING', found newline"},
    {"invalid import path", "package p\nimport \"a b\"\n", "2:8: invalid import path: \"a b\""},
    {"missing var type", "package p\nvar x\n", "2:5: missing variable type or initialization"},
    {"missing const value", "package p\nconst y\n", "2:7: missing constant value"},
    {"go without call", "package p\nfunc f() { go x }\n", "2:16: function must be invoked in go statement"},
    {"brace on next line", "package p\nfunc f()\n{\n}\n", "3:1: unexpected semicolon or newline before {"},
    {"if without brace", "package p\nfunc f() { if a\n{\n}\n}\n",
     "2:16: unexpected newline, expecting { after if clause"},
    {"assignment as condition", "package p\nfunc f() { if x := 1 {} }\n",
     "2:15: expected boolean expression, found assignment (missing parentheses around composite literal?)"},
    {"missing operand", "package p\nvar x = )\n", "2:9: expected operand, found ')'"},
    {"missing comma in call", "package p\nvar x = f(a\n\tb)\n", "2:12: missing ',' before newline in argument list"},
    {"missing comma in literal", "package p\nvar y = []int{1\n}\n",
     "2:16: missing ',' before newline in composite literal"},
    {"type as expression", "package p\nvar x = []int\n", "2:9: expected expression"},
    {"empty index", "package p\nvar x = a[]\n", "2:11: expected operand, found ']'"},
    {"3-index slice", "package p\nvar y = a[1:2:]\n", "2:14: 3rd index required in 3-index slice"},
    {"two expressions", "package p\nfunc f() { a, b }\n", "2:12: expected 1 expression"},
    {"assign in rhs", "package p\nfunc f() { a = b = c }\n", "2:18: expected '==', found '='"},
    {"illegal character", "package p\nvar x = @\n", "2:9: illegal character U+0040 '@'"},
    {"bad rune", "package p\nvar x = 'ab'\n", "2:9: illegal rune literal"},
    {"unknown escape", "package p\nvar x = \"\\q\"\n", "2:11: unknown escape sequence"},
    {"hex without digits", "package p\nvar x = 0x\n", "2:11: hexadecimal literal has no digits"},
    {"bad separator", "package p\nvar x = 1__2\n", "2:11: '_' must separate successive digits"},
    {"octal digit", "package p\nvar x = 09\n", "2:10: invalid digit '9' in octal literal"},
    {"exponent letter as written", "package p\nvar x = 1P2\n", "2:10: 'P' exponent requires hexadecimal mantissa"},
    {"hex float without p", "package p\nvar x = 0x1.0\n", "2:14: hexadecimal mantissa requires a 'p' exponent"},
    {"mixed parameters", "package p\nfunc f(a int, string)\n", "2:8: mixed named and unnamed parameters"},
    {"unnamed type parameter", "package p\nfunc f[T any, U]()\n", "2:15: all type parameters must be named"},
    {"non-name on left of :=", "package p\nfunc f() { a.b := 1 }\n",
     "2:12: expected identifier on left side of :="},
    {"unbalanced parens", "package p\nfunc f() { g(1, 2 }\n", "2:19: missing ',' in argument list"},
    {"else without block", "package p\nfunc f() { if a {} else return }\n",
     "2:25: expected if statement or block, found 'return'"},
};

// A parse without errors gives an empty string, which matches no table entry, so a malformed
// source that is accepted fails the test.
std::string FirstError(const SourceFile& sf) {
  if (sf.errors().empty()) return "";
  const auto& e = sf.errors()[0];
  return std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.msg;
}

// The first error gofmt prints for src (it parses as ParseFile does by default), without the file name.
std::string GofmtFirstError(const std::string& gofmt, const std::string& src) {
  // The process id keeps test processes that run at the same time out of each other's directory;
  // calls within one process reuse the name, since each removes the directory when done.
  fs::path dir = fs::temp_directory_path() / ("gosrc_errors_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path file = dir / "x.go";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before gofmt reads it.
  std::ofstream(file, std::ios::binary) << src;
  // The order of the redirections matters: stderr is first sent to the captured stdout, then
  // stdout alone is discarded. The other way round, both would be lost.
  std::string cmd = gofmt + " " + file.string() + " 2>&1 >/dev/null";
  std::string out = ::quorvel::testing::RunShell(cmd).out;
  fs::remove_all(dir);
  out = out.substr(0, out.find('\n'));
  std::string prefix = file.string() + ":";
  // Turns "<dir>/x.go:3:9: expected ..." into "3:9: expected ...". Output without the prefix is
  // returned whole, so an unexpected message of the tool shows up in the failed comparison.
  if (out.rfind(prefix, 0) == 0) out = out.substr(prefix.size());
  return out;
}

TEST(GoSyntaxErrors, FirstErrorAsWritten) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto sf = ParseFile("x.go", c.src);
    EXPECT_EQ(FirstError(*sf), c.first);
  }
}

// The tool's answer is the expected side here and c.first is not consulted, so the table's wording
// is held to gofmt only through the test above.
TEST(GoSyntaxErrors, FirstErrorMatchesGoParser) {
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto sf = ParseFile("x.go", c.src);
    EXPECT_EQ(GofmtFirstError(gofmt.path, c.src), FirstError(*sf));
  }
}

TEST(GoSyntaxErrors, ErrorTextHasPathLineColumn) {
  auto sf = ParseFile("dir/a.go", "package p\nfunc f() {\n\tx := 1 y\n}\n");
  EXPECT_EQ(sf->ErrorText(),
            "dir/a.go:3:9: expected ';', found y\n"
            "dir/a.go:4:3: expected '}', found 'EOF'\n");
}

// By default this source yields two errors, as the test above shows; the third appears only with
// allErrors. The size is asserted first because index 2 is read next.
TEST(GoSyntaxErrors, AllErrorsModeKeepsEveryErrorOfALine) {
  auto sf = ParseFile("a.go", "package p\nfunc f() {\n\tx := 1 y\n}\n", {.allErrors = true});
  ASSERT_EQ(sf->errors().size(), 3u);
  EXPECT_EQ(sf->errors()[2].msg, "expected '}', found 'EOF'");
}

// Each of the twenty bad lines can give more than one error, which is why over 30 are expected
// with allErrors, while the default mode stops at 11.
TEST(GoSyntaxErrors, StopsAfterElevenErrors) {
  std::string src = "package p\n";
  for (int i = 0; i < 20; i++) src += "var x = )\n";
  auto sf = ParseFile("a.go", src);
  EXPECT_EQ(sf->errors().size(), 11u);
  auto all = ParseFile("a.go", src, {.allErrors = true});
  EXPECT_GT(all->errors().size(), 30u);
}

// The first three sources nest through opening tokens; the last two have no brackets, but each
// further selector or operator puts the expression so far one level deeper in the tree. The limit
// is not the same for both chains: 50000 selectors must exceed it, while the 90000 additions of
// the next test must not.
TEST(GoSyntaxErrors, DeepNestingIsAnErrorNotACrash) {
  std::string chain = "x";
  for (int i = 0; i < 50000; i++) chain += ".a";
  std::string sum = "1";
  for (int i = 0; i < 100001; i++) sum += "+1";
  const std::string cases[] = {
      "package p\nvar x = " + std::string(100000, '(') + "1",
      "package p\nfunc f() " + std::string(100000, '{'),
      "package p\nvar x " + std::string(100000, '*') + "int",
      "package p\nvar x = " + chain + "\n",
      "package p\nvar x = " + sum + "\n",
  };
  for (const std::string& src : cases) {
    SCOPED_TRACE(src.substr(0, 20));
    auto sf = ParseFile("a.go", src);
    ASSERT_FALSE(sf->ok());
    bool found = false;
    // The depth error need not come first, so the whole list is searched.
    for (const auto& e : sf->errors()) found = found || e.msg == "exceeded max nesting depth";
    EXPECT_TRUE(found);
  }
}

// Addition groups to the left, so fmt.S, the leftmost operand, lies under all 90000 additions.
// UsesImport finds it only if the walk gets to the bottom of that tree.
TEST(GoSyntaxErrors, LongOperatorChainsParseAndWalk) {
  std::string sum = "package p\nimport \"fmt\"\nvar x = fmt.S";
  for (int i = 0; i < 90000; i++) sum += "+\"a\"";
  auto sf = ParseFile("a.go", sum + "\n");
  ASSERT_TRUE(sf->ok()) << sf->ErrorText().substr(0, 200);
  Resolve(*sf->file());
  EXPECT_TRUE(UsesImport(*sf->file(), "fmt"));
}

}  // namespace
}  // namespace quorvel::platform::gosrc
