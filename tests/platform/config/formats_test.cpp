// The format readers on texts given directly.
#include <gtest/gtest.h>

#include <string>

#include "platform/config/formats.h"
#include "platform/yaml/parse.h"

namespace quorvel::platform::config {
namespace {

// A properties \u escape names one UTF-16 unit, so it reaches U+FFFF at most.
// Each becomes its UTF-8 form; a lone surrogate half keeps the three bytes of
// its generic form instead of failing the file, in keys as in values.
TEST(Properties, UnicodeEscapesWriteUtf8) {
  struct Case {
    const char* escape;
    std::string want;
  };
  const Case cases[] = {
      {"\\u0000", std::string(1, '\0')},
      {"\\u0041", "A"},
      {"\\u007f", "\x7F"},
      {"\\u0080", "\xC2\x80"},
      {"\\u07FF", "\xDF\xBF"},
      {"\\u0800", "\xE0\xA0\x80"},
      {"\\u4e2D", "\xE4\xB8\xAD"},
      {"\\uD7FF", "\xED\x9F\xBF"},
      {"\\uD800", "\xED\xA0\x80"},
      {"\\udbff", "\xED\xAF\xBF"},
      {"\\uDC00", "\xED\xB0\x80"},
      {"\\uDFFF", "\xED\xBF\xBF"},
      {"\\uE000", "\xEE\x80\x80"},
      {"\\uFFFD", "\xEF\xBF\xBD"},
      {"\\uFFFF", "\xEF\xBF\xBF"},
      // A pair of escapes stays two separate three-byte forms.
      {"\\uD83D\\uDE00", "\xED\xA0\xBD\xED\xB8\x80"},
      {"a\\u00e9\\u00E9z", "a\xC3\xA9\xC3\xA9z"},
      // Only four digits belong to the escape.
      {"\\u00410", "A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escape);
    auto value = ParseProperties(std::string("k = ") + c.escape + "\n");
    ASSERT_TRUE(value.ok()) << value.error().message;
    const yaml::Value* got = value->AsMap().Find("k");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->AsString(), c.want);

    auto key = ParseProperties(std::string("k") + c.escape + " = v\n");
    ASSERT_TRUE(key.ok()) << key.error().message;
    EXPECT_NE(key->AsMap().Find("k" + c.want), nullptr);
  }
}

TEST(Properties, ShortUnicodeEscapesAreRefused) {
  const char* texts[] = {"k = \\u\n", "k = \\u41\n", "k = \\u004\n", "k = \\u00g1\n", "k\\u12 = v\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto r = ParseProperties(text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "properties: line 1: invalid unicode escape");
  }
}

// Non-ASCII characters belong in strings and comments only. Elsewhere the
// reader asks whether they are whitespace, which for U+00A1 to U+0499 used to
// reach a branch the library marks unreachable; sanitizer builds stop there.
TEST(Toml, NonAsciiOutsideStringsIsAnErrorNotUndefined) {
  const char* refused[] = {"a = 1\u0135\n", "[t\u0135]\nname = \"x\"\n", "\u00e9 = 1\n",
                           "a =\u00a1 1\n", "[a]\u0499\n", "x = [1,\u0200 2]\n"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseToml(text).ok());
  }
  auto fine = ParseToml("# caf\u00e9 \u0135\nname = \"\u0135\u00e9\" # \u00a1\n");
  ASSERT_TRUE(fine.ok()) << fine.error().message;
  EXPECT_EQ(fine->AsMap().Find("name")->AsString(), "\u0135\u00e9");
}

// Everything after reading walks a value recursively, so JSON is read to a
// fixed depth below the top: exactly to it, not one level more.
TEST(Json, NestingIsReadToTheBoundAndRefusedPastIt) {
  const auto nested = [](int levels) {
    return "{\"a\":" + std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']') +
           "}";
  };
  struct Case {
    int levels;
    std::string error;  // "" when it reads
  };
  const Case cases[] = {
      {yaml::kMaxDepth, ""},
      {yaml::kMaxDepth + 1, "json: exceeded max depth of 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    auto r = ParseJson(nested(c.levels));
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << r.error().message;
      const yaml::Value* v = r->AsMap().Find("a");
      int depth = 0;
      for (; v != nullptr && v->IsList(); ++depth) v = v->AsList().empty() ? nullptr : &v->AsList().front();
      EXPECT_EQ(depth, c.levels);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, c.error);
    }
  }
}

}  // namespace
}  // namespace quorvel::platform::config
