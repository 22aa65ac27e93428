// Comment blocks of generated Go sources hold only what a Go source can
// hold in a comment; ordinary texts are the plain comment block.
#include "codegen/golang/comment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/naming.h"
#include "platform/tmpl/template.h"

namespace quorvel::codegen::golang {
namespace {

TEST(GoCommentText, DropsWhatNoGoSourceHolds) {
  struct Case {
    std::string label, text, want;
  } cases[] = {
      {"ordinary", "订单 of a \"user\" */ /* \\ $x\tend", "订单 of a \"user\" */ /* \\ $x\tend"},
      {"NUL", std::string("a\0b", 3), "ab"},
      {"byte order mark", "a\xEF\xBB\xBF" "b", "ab"},
      {"carriage return", "a\r\nb\rc", "a\nbc"},
      {"byte of no UTF-8 sequence", "a\xff" "b", "a\xEF\xBF\xBD" "b"},
      {"other control characters", "a\x01\x1f\x7f" "b", "a\x01\x1f\x7f" "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(GoCommentText(c.text), c.want);
  }
}

TEST(GoComment, IsTheCommentBlockOfTheCleanedTexts) {
  InitNamingTables();
  EXPECT_EQ(GoComment({"Hello world"}), Comment({"Hello world"}));
  EXPECT_EQ(GoComment({std::string("a\0b", 3), "  second\r"}), "// ab\n// second");
  // The template function of Go sections, in place of the base one.
  platform::tmpl::FuncMap funcs = GoTemplateFuncs();
  std::vector<platform::tmpl::Value> args = {platform::tmpl::Value(std::string("x\0y", 3))};
  auto v = funcs.at("comment")(args);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->AsString(), "// xy");
  std::vector<platform::tmpl::Value> wrong = {platform::tmpl::Value(int64_t{1})};
  EXPECT_FALSE(funcs.at("comment")(wrong).ok());
}

}  // namespace
}  // namespace quorvel::codegen::golang
