// Comments as gofmt leaves them: every expected text is what gofmt prints for
// the same input.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"

namespace quorvel::platform::gosrc {
namespace {

struct Case {
  const char* src;
  const char* want;
};

void ExpectPrinted(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    auto sf = ParseFile("a.go", c.src);
    ASSERT_TRUE(sf->ok()) << sf->ErrorText();
    EXPECT_EQ(PrintFile(*sf), c.want);
  }
}

// Carriage returns, as a file saved with CRLF line ends or a design text
// holding "\r" brings them: the printed file has none, except one between
// "*" and "/" that keeps a block comment from ending early.
TEST(GoComments, CarriageReturnsLeaveAsGofmtLeavesThem) {
  ExpectPrinted({
      {"package p\n\n// a\rb\r\nvar x = 1 // c\r\n", "package p\n\n// ab\nvar x = 1 // c\n"},
      {"package p\n\n/* d\r\n e *\r/ f\r */\nvar y = 2\n", "package p\n\n/* d\ne *\r/ f */\nvar y = 2\n"},
      {"package p\n\n/*\r*/\nvar z = 3\n\n/**\r/ x */\nvar w = 4\n",
       "package p\n\n/**/\nvar z = 3\n\n/**\r/ x */\nvar w = 4\n"},
      {"package p\r\n\r\nfunc f() {\r\n\t/*\r\n\t  one\r\n\t  two\r\n\t*/\r\n\tg() // h\r\n}\r\n",
       "package p\n\nfunc f() {\n\t/*\n\t  one\n\t  two\n\t*/\n\tg() // h\n}\n"},
      {"package p\n\n/* d\n e *\r/ f */\n\nvar y = 2\n", "package p\n\n/* d\ne *\r/ f */\n\nvar y = 2\n"},
      {"package p\n\n/* d\n e *\r/ f */\nvar y = 2\n", "package p\n\n/*\nd\ne *\r/ f\n*/\nvar y = 2\n"},
  });
}

// Comment lines end without Go's white space, which holds \v, \f, U+0085 and
// U+00A0 besides blanks and tabs; a line of it alone is blank. So is a line
// of a block comment, re-laid as a doc comment or not, that holds nothing
// but blanks and control characters.
TEST(GoComments, TrailingWhiteSpaceGoesAsGofmtDrops) {
  ExpectPrinted({
      {"package p\n\n// a\x0B\nvar x = 1 // b\x0B\n",
       "package p\n\n// a\nvar x = 1 // b\n"},
      {"package p\n\n// a\x0C\n// b\xC2\xA0\nvar x = 1\n",
       "package p\n\n// a\n// b\nvar x = 1\n"},
      {"package p\n\n// a\n//\x0B\n//  code\nvar x = 1\n",
       "package p\n\n// a\n//\n//\tcode\nvar x = 1\n"},
      {"package p\n\n/* a\n\x0B\n b\x0B\n c \x0B d\n*/\n\nvar x = 1\n",
       "package p\n\n/* a\n\nb\nc \x0B d\n*/\n\nvar x = 1\n"},
      {"package p\n\n/* a\n \xC2\x85\n b\xC2\x85\n*/\n\nvar x = 1\n",
       "package p\n\n/* a\n\nb\n*/\n\nvar x = 1\n"},
      {"package p\n\n/* a\n\x1A\n b\x1A\n c \x1A d\n*/\n\nvar x = 1\n",
       "package p\n\n/* a\n\nb\x1A\nc \x1A d\n*/\n\nvar x = 1\n"},
      {"package p\n\n/*\n\x1A\n*/\nvar x = 1\n",
       "package p\n\n/*\n\n */\nvar x = 1\n"},
      {"package p\n\n/*\nb\n\x1A\n   code\n*/\nvar x = 1\n",
       "package p\n\n/*\nb\n\n\n\tcode\n*/\nvar x = 1\n"},
      {"package p\n\nfunc f() {\n\t/*\n\t\x1A\n\t*/\n\tg()\n}\n",
       "package p\n\nfunc f() {\n\t/*\n\n\t */\n\tg()\n}\n"},
  });
}

// The indentation that a block comment's lines share is of blanks, tabs and
// stars only: lines that begin with the same letter outside ASCII keep all
// of its bytes.
TEST(GoComments, SharedLettersOutsideAsciiAreNoIndentation) {
  ExpectPrinted({
      {"package p\n\nfunc f() {\n\t/* a\n\t\xC3\xA9x\n\t\xC3\xA9y\n\t*/\n\tg()\n"
       "\t/*\n\t\xC3\xA9x\n\t\xC3\xA9y */\n\tg()\n}\n",
       "package p\n\nfunc f() {\n\t/* a\n\t\xC3\xA9x\n\t\xC3\xA9y\n\t*/\n\tg()\n"
       "\t/*\n\t\t\xC3\xA9x\n\t\t\xC3\xA9y */\n\tg()\n}\n"},
      {"package p\n\n/* a\n\xC3\xA9x\n\xC3\xA9y\n*/\nvar x = 1\n",
       "package p\n\n/*\n\ta\n\n\xC3\xA9x\n\xC3\xA9y\n*/\nvar x = 1\n"},
  });
}

}  // namespace
}  // namespace quorvel::platform::gosrc
