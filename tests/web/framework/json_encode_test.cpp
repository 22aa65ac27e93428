/*
 * Tests the JSON text of replies: strings escaped so that they can stand inside an HTML page,
 * invalid UTF-8 replaced, and objects written compactly in key order.
 */
#include "web/framework/json_encode.h"

#include <gtest/gtest.h>

namespace quorvel::web::framework {
namespace {

TEST(EncodeJson, StringsEscapedForPages) {
  struct Case {
    const char* name;
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"plain", "abc", R"("abc")"},
      {"html characters", "<a href=\"x\">&amp;</a>", R"("\u003ca href=\"x\"\u003e\u0026amp;\u003c/a\u003e")"},
      {"short escapes", "a\nb\rc\td\\e\"", R"("a\nb\rc\td\\e\"")"},
      {"other control characters", std::string("\x01\b\f\x1f", 4), R"("\u0001\u0008\u000c\u001f")"},
      {"NUL", std::string("a\0b", 3), R"("a\u0000b")"},
      {"DEL stays", "\x7f", "\"\x7f\""},
      {"Chinese stays", "生成失败", R"("生成失败")"},
      {"line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"four-byte character stays", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"invalid byte", "a\xffz", R"("a\ufffdz")"},
      {"truncated sequence", "\xe7\x94", R"("\ufffd\ufffd")"},
      {"overlong form", "\xc0\xaf", R"("\ufffd\ufffd")"},
      {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeJson(nlohmann::json(c.in)), c.out);
  }
}

TEST(EncodeJson, CompactWithSortedKeys) {
  nlohmann::json v = nlohmann::json::object();
  v["msg"] = "ok";
  v["code"] = 0;
  // Keys are sorted by their own bytes, so "<k>" comes first, "<" being lower than the letters.
  v["data"] = {{"filePaths", nlohmann::json::array()}, {"b", true}, {"a", nullptr}, {"<k>", -7}};
  EXPECT_EQ(EncodeJson(v), R"({"code":0,"data":{"\u003ck\u003e":-7,"a":null,"b":true,"filePaths":[]},"msg":"ok"})");
}

}  // namespace
}  // namespace quorvel::web::framework
