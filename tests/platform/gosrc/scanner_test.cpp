// The tokens the scanner makes of short texts: the kind and extent of every
// number, whichever way it is scanned, and the errors of malformed ones; and
// the semicolons it puts at line ends.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gosrc/scanner.h"

namespace quorvel::platform::gosrc {
namespace {

// The tokens of src, apart by spaces: literals, comments and illegal
// characters as KIND:text, other tokens as spelt, a semicolon put at a line
// end (or at the end of input) as "nl"; then every error as "| pos: msg".
std::string Tokens(std::string_view src) {
  std::vector<SourceError> errors;
  Scanner s(src, &errors);
  std::string out;
  for (Token t = s.Next(); t.tok != Tok::Eof; t = s.Next()) {
    if (!out.empty()) out += ' ';
    if (t.tok == Tok::Semicolon && t.lit == "\n") {
      out += "nl";
      continue;
    }
    out += TokString(t.tok);
    if (IsLiteral(t.tok) || t.tok == Tok::Comment || t.tok == Tok::Illegal) {
      out += ':';
      out += t.lit;
    }
  }
  for (const SourceError& e : errors) out += " | " + std::to_string(e.pos) + ": " + e.msg;
  return out;
}

struct Case {
  const char* src;
  const char* want;
};

const Case kNumbers[] = {
    {"42", "INT:42 nl"},
    {"0", "INT:0 nl"},
    {"0 7", "INT:0 INT:7 nl"},
    {"42+1", "INT:42 + INT:1 nl"},
    {"x[12]", "IDENT:x [ INT:12 ] nl"},
    {"3a", "INT:3 IDENT:a nl"},
    {"1.5", "FLOAT:1.5 nl"},
    {"0.5", "FLOAT:0.5 nl"},
    {"1.", "FLOAT:1. nl"},
    {".5", "FLOAT:.5 nl"},
    {"1e3", "FLOAT:1e3 nl"},
    {"1E-3", "FLOAT:1E-3 nl"},
    {"2i", "IMAG:2i nl"},
    {"0i", "IMAG:0i nl"},
    {"1_000", "INT:1_000 nl"},
    {"0x1F", "INT:0x1F nl"},
    {"0X1f", "INT:0X1f nl"},
    {"0o17", "INT:0o17 nl"},
    {"0O17", "INT:0O17 nl"},
    {"0b101", "INT:0b101 nl"},
    {"0B1", "INT:0B1 nl"},
    {"017", "INT:017 nl"},
    {"00", "INT:00 nl"},
    {"0x1p-2", "FLOAT:0x1p-2 nl"},
    {"0X1P4", "FLOAT:0X1P4 nl"},
    {"08", "INT:08 nl | 1: invalid digit '8' in octal literal"},
    {"1_", "INT:1_ nl | 1: '_' must separate successive digits"},
    {"1p3", "FLOAT:1p3 nl | 1: 'p' exponent requires hexadecimal mantissa"},
    {"1e", "FLOAT:1e nl | 2: exponent has no digits"},
    {"0x", "INT:0x nl | 2: hexadecimal literal has no digits"},
};

TEST(GoScanner, NumbersHaveTheirKindAndExtent) {
  for (const Case& c : kNumbers) EXPECT_EQ(Tokens(c.src), c.want) << c.src;
}

// A line end ends the statement after a name, a literal, one of the
// keywords break, continue, fallthrough and return, ++, -- or a closing
// bracket, and after nothing else.
const Case kLineEnds[] = {
    {"x\ny", "IDENT:x nl IDENT:y nl"},
    {"\u00e9\n", "IDENT:\u00e9 nl"},
    {"7\n", "INT:7 nl"},
    {"0x7\n", "INT:0x7 nl"},
    {"1.5\n", "FLOAT:1.5 nl"},
    {"2i\n", "IMAG:2i nl"},
    {"'a'\n", "CHAR:'a' nl"},
    {"\"s\"\n", "STRING:\"s\" nl"},
    {"`r`\n", "STRING:`r` nl"},
    {"break\n", "break nl"},
    {"continue\n", "continue nl"},
    {"fallthrough\n", "fallthrough nl"},
    {"return\n", "return nl"},
    {"x++\n", "IDENT:x ++ nl"},
    {"x--\n", "IDENT:x -- nl"},
    {"f()\n", "IDENT:f ( ) nl"},
    {"a[i]\n", "IDENT:a [ IDENT:i ] nl"},
    {"{}\n", "{ } nl"},
    {"if\n", "if"},
    {"go\n", "go"},
    {"func\n", "func"},
    {"type\n", "type"},
    {"x +\ny", "IDENT:x + IDENT:y nl"},
    {"x,\ny", "IDENT:x , IDENT:y nl"},
    {"x.\ny", "IDENT:x . IDENT:y nl"},
    {"(\n", "("},
    {"[\n", "["},
    {"{\n", "{"},
    {"x =\n", "IDENT:x ="},
    {"x :=\n", "IDENT:x :="},
    {"*\n", "*"},
    {"<-\n", "<-"},
    {"...\n", "..."},
    {"x;\n", "IDENT:x ;"},
    {"x // c\ny", "IDENT:x nl COMMENT:// c IDENT:y nl"},
    {"x /* c */\ny", "IDENT:x nl COMMENT:/* c */ IDENT:y nl"},
    {"x /* c\n */ y", "IDENT:x nl COMMENT:/* c\n */ IDENT:y nl"},
    {"x /* c */ + y", "IDENT:x COMMENT:/* c */ + IDENT:y nl"},
    {"x @\ny", "IDENT:x ILLEGAL:@ nl IDENT:y nl | 2: illegal character U+0040 '@'"},
};

TEST(GoScanner, LineEndsEndTheStatementAfterTheTokensThatMayEndOne) {
  for (const Case& c : kLineEnds) EXPECT_EQ(Tokens(c.src), c.want) << c.src;
}

}  // namespace
}  // namespace quorvel::platform::gosrc
