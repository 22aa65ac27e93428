/*
 * Compares formatting and quoting results with expected strings written out here, so running these
 * tests starts no Go program. The Sprintf test walks a table of format, arguments and wanted text;
 * misuse such as a missing, surplus or mistyped argument must appear inside the returned text. The
 * quoting test makes single calls instead.
 */
#include "platform/gostr/gostr.h"

#include <gtest/gtest.h>

namespace gostr = quorvel::platform::gostr;
using gostr::Arg;

namespace {

// Expected texts are what Go 1.19's fmt and strconv print for the same call.
TEST(Sprintf, MatchesGo) {
  struct Case {
    std::string format;
    std::vector<Arg> args;
    std::string want;
  };
  // Padding to a width counts the sign: -42 under %05d takes five characters and gives -0042.
  const Case cases[] = {
      {"Config File %q Not Found in %q", {"user", std::vector<std::string>{"/a/b"}},
       R"(Config File "user" Not Found in ["/a/b"])"},
      {"%s|%v|%d|%q|%#v|%%|%t", {"x", 3, 42, "a\"b\n", "s", true}, R"(x|3|42|"a\"b\n"|"s"|%|true)"},
      {"%d %s", {"str", 5}, "%!d(string=str) %!s(int=5)"},
      {"%s %s", {"only"}, "only %!s(MISSING)"},
      {"%s", {"a", "b", 3}, "a%!(EXTRA string=b, int=3)"},
      {"%v %v %v %v", {1.0, 1e20, 1e21, 0.000012}, "1 1e+20 1e+21 1.2e-05"},
      {"%v %v", {123456789.0, 100000.0}, "1.23456789e+08 100000"},
      {"%v %q %#v", {std::vector<std::string>{"a", "b"}, std::vector<std::string>{"a", "b"},
                     std::vector<std::string>{"a", "b"}},
       R"([a b] ["a" "b"] []string{"a", "b"})"},
      {"%5s|%-5s|%05d|%x|%.2f|%g", {"ab", "ab", -42, 255, 3.14159, 1e-7}, "   ab|ab   |-0042|ff|3.14|1e-07"},
      {"%v|%s|%d", {nullptr, nullptr, true}, "<nil>|%!s(<nil>)|%!d(bool=true)"},
      {"100%", {}, "100%!(NOVERB)"},
      {"Schema:%s Error:%s", {"user", "50%"}, "Schema:user Error:50%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(gostr::Sprintf(c.format, c.args), c.want);
  }
}

TEST(Quote, MatchesStrconv) {
  using namespace std::string_literals;
  // The s suffix keeps the literal's full length. Without it the input would end at \x00, and
  // nothing after the two Chinese characters would be tested.
  EXPECT_EQ(gostr::Quote("用户\x00\u00ad\xff\U0001F600\t"s), R"("用户\x00\u00ad\xff😀\t")");
  EXPECT_EQ(gostr::QuoteToAscii("用户"), R"("\u7528\u6237")");
  EXPECT_EQ(gostr::Quote("C:\\Users\\x"), R"("C:\\Users\\x")");
  EXPECT_EQ(gostr::Quote(""), R"("")");
}

}  // namespace
