// Layout decisions of the printer that the source does not dictate, each in
// a small file, against gofmt's output on the same file.
#include <gtest/gtest.h>

#include "platform/goprint/oracle.h"
#include "support/oracles.h"
#include "platform/gosrc/imports.h"
#include "platform/gosrc/printer.h"

namespace quorvel::platform::gosrc {
namespace {

// Holds no wanted text: gofmt is asked for it on each run, so the outcome follows the gofmt that
// is installed, and a new entry needs only a source.
struct Case {
  const char* name;
  const char* src;
};

// Line ends and tabs are spelled out as escapes and adjacent literals join into one source, so the
// bad indentation under test stays visible. In the entry on numbers, for one, 0X1F must come out
// as 0x1F and 1E3 as 1e3, while the digits of 0xABCp1 keep their capitals.
const Case kCases[] = {
    {"block comments in one-line bodies count with their length",
     "package p\n\nfunc f() { /* c */ }\nfunc g() { x() /* c */ }\nvar v = func() { /* c */ }\n"
     "func a() { /* cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc */ }\n"
     "func b() { /* ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc */ }\n"
     "func q() { x := 1 /* cc */; _ = x }\n"},
    {"a comment between the header and a one-line body takes its separator",
     "package p\n\nfunc t() /* before */ { /* cc */ }\n"},
    {"results on lines of their own are indented once",
     "package p\n\nfunc f(l int64) (int, int) {\n\treturn int(l >> 0),\n\t\tint(l >> 16)\n}\n\n"
     "func g() (uint32, bool) {\n\treturn uint32(a)<<26 |\n\t\t\tuint32(b)<<20,\n\t\ttrue\n}\n"},
    {"parentheses stay around a bare named literal anywhere in a condition",
     "package p\n\nfunc f() {\n\tif (x == T{}) {\n\t}\n\tif (f(T{}) ||\n\t\tg()) {\n\t}\n\tif (f(a.b.T{})) {\n\t}\n"
     "\tif (f([]int{})) {\n\t}\n\tif (g(func() { _ = T{} })) {\n\t}\n\tfor _ = range (f(T{})) {\n\t}\n"
     "\tif ((x)) {\n\t}\n\tswitch (x) {\n\t}\n}\n"},
    {"names break where the source breaks them",
     "package p\n\ntype S struct {\n\ta,\n\tb int\n\tc, // cc\n\td string // dd\n}\n\nvar (\n\te,\n\tf int\n)\n\n"
     "var i,\n\tj int\n\nfunc m(n,\n\to int, p int) {\n\tvar q,\n\t\tr = 1, 2\n}\n\nfunc s(\n\tt,\n\tu int) (v,\n\tw int) {\n}\n"},
    {"a closing token on a later line after a trailing comma of a one-line list",
     "package p\n\nvar x = f(a, b,\n)\nvar y = []int{1, 2,\n}\nvar z = f(\na, b)\n"},
    {"blank lines beyond one and missing indentation",
     "package p\n\n\n\nimport \"fmt\"\n\n\n\nfunc f() {\nfmt.Println(1)\n\n\n\nif x {\nreturn\n}\n}\n"},
    {"a comment standing where a label stands, unindented",
     "package p\n\nfunc f() {\nfor {\n}\n// the loop\nWords:\nfor {\nbreak Words\n}\n}\n"},
    {"a block comment right after an opening parenthesis",
     "package p\n\nvar x = f(/* none */)\nvar y = a[/* i */ 1]\n"},
    {"numbers: base prefixes and exponents in lower case, hex digits as written",
     "package p\n\nvar x = []float64{0X1F, 0B101, 0O17, 0x1P-2, 0X1.8P3, 0xABCp1, 0XabP2, 1E3, 1e3, 2.5E-3,\n"
     "\t017, 0, 42, 1_000, 0x_FF, .5E2, 0e0}\nvar y = 1.5E-3i + 0X1Fi + 7i\n"},
};

TEST(Layout, PrinterMatchesGofmt) {
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string want = oracle::Gofmt(c.src);
    // The oracle gives back an empty string when its temporary file cannot be made or the tool
    // exits with an error. Every source here has a package clause, so empty output is never a
    // proper result, and the ASSERT ends the whole test instead of comparing against nothing.
    ASSERT_FALSE(want.empty());
    auto sf = ParseFile("x.go", c.src);
    ASSERT_TRUE(sf->ok()) << sf->ErrorText();
    // gofmt sorts imports as part of formatting, so this has to come before printing; it reorders
    // the parsed file in place.
    SortImports(*sf);
    EXPECT_EQ(PrintFile(*sf), want);
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
