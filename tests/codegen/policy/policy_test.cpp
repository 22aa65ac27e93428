// The rules for names and texts in generated sources, case by case: which
// names stay as written, which get a form of their own, which are refused,
// and how texts are escaped for the literal they land in.
#include "codegen/policy/policy.h"

#include <gtest/gtest.h>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "platform/gostr/gostr.h"

namespace quorvel::codegen::policy {
namespace {

class PolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitNamingTables();
    golang::InitReservedGo();
  }
};

TEST_F(PolicyTest, ScalaNames) {
  struct Case {
    std::string name;
    std::string identifier;  // as a field, parameter or value
    std::string binder;      // as a pattern variable
    bool typeName;           // usable as a class name as it is
  } cases[] = {
      {"orderId", "orderId", "orderId", true},
      {"Order", "Order", "order", true},
      {"名字", "名字", "名字", true},
      {"_x1", "_x1", "_x1", true},
      {"type", "`type`", "type_", false},
      {"val", "`val`", "val_", false},
      {"Type", "Type", "type_", true},
      {"then", "`then`", "then_", false},
      {"first-name", "`first-name`", "firstName", false},
      {"order-item", "`order-item`", "orderItem", false},
      {"2fa", "`2fa`", "_2fa", false},
      {"a b", "`a b`", "aB", false},
      {"$x", "`$x`", "x", false},
      {"-", "`-`", "value", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScalaIdentifier(c.name), c.identifier);
    EXPECT_EQ(ScalaBinder(c.name), c.binder);
    EXPECT_TRUE(IsScalaPlainIdentifier(ScalaBinder(c.name)));
    EXPECT_EQ(IsScalaPlainIdentifier(c.name), c.typeName);
    EXPECT_TRUE(CheckScalaName("字段名称", c.name).ok());
  }
  // What backquotes cannot hold is refused, naming the value.
  for (const std::string& bad : std::vector<std::string>{"", "a`b", "a\"b", "a\\b", "a\nb", std::string("a\0b", 3)}) {
    SCOPED_TRACE(bad);
    auto st = CheckScalaName("字段名称", bad);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().message.rfind("字段名称不能用作Scala标识符: \"", 0), 0u) << st.error().message;
  }
}

TEST_F(PolicyTest, ScalaPackagePaths) {
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {
      {"", true},           {"sales", true},  {"a/b", true},    {"order_item", true}, {"/abs", false},
      {".", false},         {"a//b", false},  {"a/", false},    {"x/../y", false},    {"a b", false},
      {"p\"q", false},      {"a-b", false},   {"type", false},  {"a/val", false},     {"1x", false},
      {"a\nb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto st = CheckScalaPackagePath("父模块名称(--pn)", c.path);
    EXPECT_EQ(st.ok(), c.ok);
    if (!st.ok()) {
      EXPECT_EQ(st.error().message, "父模块名称(--pn)不能用作Scala包名: " + platform::gostr::Quote(c.path));
    }
  }
}

TEST_F(PolicyTest, ScalaTexts) {
  struct Case {
    std::string text, plain, interpolated;
  } cases[] = {
      {"订单", "订单", "订单"},
      {"x\"); sys.exit(1); (\"", "x\\\"); sys.exit(1); (\\\"", "x${\"\\\"\"}); sys.exit(1); (${\"\\\"\"}"},
      {"say \"hi\" \\ $x", "say \\\"hi\\\" \\\\ $x", "say ${\"\\\"\"}hi${\"\\\"\"} \\\\ $$x"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd", "a\\nb\\tc\\rd"},
      {std::string("\x01\x7f", 2), "\\u0001\\u007f", "\\u0001\\u007f"},
      {"${x}", "${x}", "$${x}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ScalaStringText(c.text), c.plain);
    EXPECT_EQ(ScalaInterpolatedText(c.text), c.interpolated);
  }
}

TEST_F(PolicyTest, GoNames) {
  struct Case {
    std::string name;
    std::string identifier;  // a receiver or local
    std::string start;       // followed by a suffix
    std::string package;     // a package clause or qualifier
  } cases[] = {
      {"user", "user", "user", "user"},
      {"User", "User", "User", "User"},
      {"order_item", "order_item", "order_item", "order_item"},
      {"type", "type_", "type", "type_"},
      {"order-item", "orderItem", "orderItem", "order_item"},
      {"a b", "aB", "aB", "a_b"},
      {"2fa", "_2fa", "_2fa", "_2fa"},
      {"", "", "", "_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GoIdentifier(c.name), c.identifier);
    EXPECT_EQ(GoIdentifierStart(c.name), c.start);
    EXPECT_EQ(GoPackageName(c.name), c.package);
  }
  struct Exported {
    std::string name;
    bool ok;
  } exported[] = {{"user", true},  {"order-item", true}, {"über", true},  {"_x", true},   {"x1", true},
                  // A letter without case cannot start a name Go exports.
                  {"用户", false},  {"名称Name", false},   {"2fa", false}, {"1st", false}, {"_", false},
                  {"", false},     {"--", false}};
  for (const Exported& e : exported) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(CheckGoExportedName("服务名称", e.name, CamelCase(e.name, true, false)).ok(), e.ok);
  }
}

TEST_F(PolicyTest, FileNamesAndImportPaths) {
  struct Case {
    std::string value;
    bool file, importPath;
  } cases[] = {
      {"user", true, true},        {"order-item", true, true}, {"a/b", false, true},  {"", false, false},
      {".", false, false},         {"..", false, false},       {"a b", false, false}, {"a\tb", false, false},
      {"a\"b", false, false},      {"a'b", false, false},      {"a`b", false, false}, {"a\\b", false, false},
      {"a\nb", false, false},      {"a/", false, false},       {"/a", false, false},  {"a/../b", false, false},
      {"a\u3000b", false, false},  {"用户", true, false},       {"a.b", true, true},   {".a", true, false},
      {"a.", true, false},         {"a~b_c-d", true, true},    {"a+b", true, false},  {"a//b", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IsFileName(c.value), c.file);
    EXPECT_EQ(CheckGoImportPath("关联服务父模块名称", c.value).ok(), c.importPath);
  }
  auto st = CheckGoImportPath("关联服务父模块名称", "a\"b");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "关联服务父模块名称不能用作Go导入路径: \"a\\\"b\"");
}

}  // namespace
}  // namespace quorvel::codegen::policy
