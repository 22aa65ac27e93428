// Carriage returns in comments, as a file saved with CRLF line ends or a
// design text holding "\r" brings them: the printed file has none, except
// one between "*" and "/" that keeps a block comment from ending early. The
// expected texts are what gofmt prints for the same input.
#include <gtest/gtest.h>

#include <string>

#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"

namespace quorvel::platform::gosrc {
namespace {

TEST(GoComments, CarriageReturnsLeaveAsGofmtLeavesThem) {
  struct Case {
    const char* src;
    const char* want;
  };
  const Case cases[] = {
      {"package p\n\n// a\rb\r\nvar x = 1 // c\r\n", "package p\n\n// ab\nvar x = 1 // c\n"},
      {"package p\n\n/* d\r\n e *\r/ f\r */\nvar y = 2\n", "package p\n\n/* d\ne *\r/ f */\nvar y = 2\n"},
      {"package p\n\n/*\r*/\nvar z = 3\n\n/**\r/ x */\nvar w = 4\n",
       "package p\n\n/**/\nvar z = 3\n\n/**\r/ x */\nvar w = 4\n"},
      {"package p\r\n\r\nfunc f() {\r\n\t/*\r\n\t  one\r\n\t  two\r\n\t*/\r\n\tg() // h\r\n}\r\n",
       "package p\n\nfunc f() {\n\t/*\n\t  one\n\t  two\n\t*/\n\tg() // h\n}\n"},
      {"package p\n\n/* d\n e *\r/ f */\n\nvar y = 2\n", "package p\n\n/* d\ne *\r/ f */\n\nvar y = 2\n"},
      {"package p\n\n/* d\n e *\r/ f */\nvar y = 2\n", "package p\n\n/*\nd\ne *\r/ f\n*/\nvar y = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    auto sf = ParseFile("a.go", c.src);
    ASSERT_TRUE(sf->ok()) << sf->ErrorText();
    const std::string printed = PrintFile(*sf);
    EXPECT_EQ(printed, c.want);
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
