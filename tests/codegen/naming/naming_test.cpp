#include "codegen/naming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/result.h"

namespace quorvel::codegen {
namespace {

class NamingTest : public ::testing::Test {
 protected:
  void SetUp() override { InitNamingTables(); }
};

TEST_F(NamingTest, CamelCase) {
  struct Case {
    std::string name;
    bool firstUpper;
    bool acronym;
    std::string want;
  };
  const Case cases[] = {
      {"user_id", true, false, "UserId"},
      {"user_id", false, false, "userId"},
      {"UserID", true, false, "UserID"},
      {"UserID", false, false, "userID"},
      {"HTTPServer", true, false, "HTTPServer"},
      {"HTTPServer", false, false, "hTTPServer"},
      {"FOO_BAR", true, false, "FOOBAR"},
      {"user-name", true, false, "UserName"},
      {"user2name", true, false, "User2name"},
      {"create user", true, false, "CreateUser"},
      {"user_id", true, true, "UserId"},
      {"id", true, true, "Id"},
      {"http_url", false, true, "httpUrl"},
      {"_-_ -", true, false, ""},
      {"", true, false, ""},
      {"user__id", true, false, "UserId"},
      {"__user", true, false, "User"},
      {"user.name!", true, false, "UserName"},
      {"order_item_", true, false, "OrderItem"},
      {"a", true, false, "A"},
      // Non-Latin letters are letters; a script without case counts as
      // neither lower nor upper, so it ends a preceding lower-case word.
      {"用户_name", true, false, "用户Name"},
      {"user用户", true, false, "User用户"},
      {"élan_vital", true, false, "ÉlanVital"},
      {"ÉLAN", false, false, "éLAN"},
      // Invalid UTF-8 is not a letter and is dropped.
      {"a\xff" "b", true, false, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.firstUpper ? " upper" : " lower"));
    EXPECT_EQ(CamelCase(c.name, c.firstUpper, c.acronym), c.want);
  }
}

TEST_F(NamingTest, SnakeCase) {
  struct Case {
    std::string name;
    std::string want;
  };
  const Case cases[] = {
      {"UserName", "user_name"},
      {"HTTPServer", "http_server"},
      {"UserID", "userid"},
      {"User_Name", "user__name"},
      {"OAuthToken", "oauth_token"},
      // The override runs first and glues to the word before it.
      {"MyOAuth", "myoauth"},
      {"", ""},
      {"userName", "user_name"},
      {"already_snake", "already_snake"},
      {"A", "a"},
      {"AB", "ab"},
      // Code points, not bytes: multi-byte characters stay intact.
      {"用户Name", "用户_name"},
      {"ÉtatCivil", "état_civil"},
      {"ÜberÄrger", "über_ärger"},
      // Bytes that are not UTF-8 are kept as they are.
      {"Ab\xffZ", "ab\xffz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SnakeCase(c.name), c.want);
  }
}

TEST_F(NamingTest, Comment) {
  struct Case {
    std::vector<std::string> elems;
    std::string want;
  };
  const std::string longLine =
      "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq rrrr";
  const Case cases[] = {
      {{"Hello world"}, "// Hello world"},
      {{"first line\n    second line"}, "// first line\n// second line"},
      {{"\t tabbed"}, "// tabbed"},
      {{""}, ""},
      {{}, ""},
      {{"one", "two"}, "// one\n// two"},
      {{"above\n\nbelow"}, "// above\n\n// below"},
      {{longLine},
       "// aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo\n"
       "// pppp qqqq rrrr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Comment(c.elems), c.want);
  }
  EXPECT_EQ(Comment({"a", "b"}), "// a\n// b");
}

TEST_F(NamingTest, WrapText) {
  struct Case {
    std::string text;
    int maxChars;
    std::string want;
  };
  // Twenty words of four characters separated by blanks.
  std::string words;
  for (int i = 0; i < 20; ++i) words += (i ? " " : "") + std::string("w") + std::to_string(10 + i) + "x";
  ASSERT_EQ(words.size(), 99u);
  const std::string word100(100, 'x');
  const Case cases[] = {
      // The last blank within the first 77 characters is at position 74.
      {words, 77, words.substr(0, 74) + "\n" + words.substr(75)},
      {word100, 77, word100},
      // No blank within the limit: break at the first blank after it.
      {word100 + " tail", 77, word100 + "\ntail"},
      {"  padded  ", 77, "padded"},
      {"ab cd ef", 5, "ab\ncd ef"},
      // The character at position maxChars is not a break point.
      {"a b c d", 3, "a\nb\nc d"},
      {"abc", 3, "abc"},
      // A blank at position 0 of the rest is not a break point there.
      {"one\n\ntwo", 10, "one\n\ntwo"},
      {"", 77, ""},
      // Lengths count characters, not bytes.
      {"用户用户 名称", 5, "用户用户\n名称"},
      {"ab\xe3\x80\x80" "cd", 3, "ab\ncd"},  // U+3000 ideographic space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapText(c.text, c.maxChars), c.want);
  }
}

TEST_F(NamingTest, Indent) {
  struct Case {
    std::string s;
    std::string want;
  };
  const Case cases[] = {
      {"a\n\nb", "> a\n\n> b"},
      {"a\n", "> a\n"},
      {"", ""},
      {"\n", "\n"},
      {"x", "> x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(Indent(c.s, "> "), c.want);
  }
}

TEST_F(NamingTest, CommandLineOf) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  const Case cases[] = {
      {{"quorvel", "gen", "--cmd=quorvel gen domain", "--cmd=second"}, "quorvel gen domain"},
      {{"quorvel", "--cmd="}, ""},
      {{"quorvel", "gen", "-cmd=x"}, "$ quorvel"},
      {{}, "$ quorvel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(CommandLineOf(c.args), c.want);
  }
  // The test binary is run without a --cmd= argument.
  EXPECT_EQ(CommandLine(), "$ quorvel");
}

TEST_F(NamingTest, Tables) {
  EXPECT_EQ(SnakeCaseOverrides().size(), 1u);
  EXPECT_EQ(SnakeCaseOverrides().at("OAuth"), "oauth");
  EXPECT_EQ(CommonInitialisms().size(), 39u);
  for (const auto& [word, on] : CommonInitialisms()) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(on);
  }
}

}  // namespace
}  // namespace quorvel::codegen
