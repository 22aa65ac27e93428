// The rules for names and texts in generated sources, case by case: which
// names stay as written, which get a form of their own, which are refused,
// and how texts are escaped for the literal they land in.
#include "codegen/policy/policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "platform/gostr/gostr.h"
#include "support/oracles.h"
#include "support/process.h"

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
      {"名字", "名字", "_名字", true},
      {"创建Thing", "创建Thing", "_创建Thing", true},
      {"Ärger", "Ärger", "ärger", true},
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
      // What Windows refuses in a file name, and its device names.
      {"a:b", false, false},       {"a<b", false, false},      {"a>b", false, false}, {"a|b", false, false},
      {"a?b", false, false},       {"a*b", false, false},      {"con", false, true},  {"NUL", false, true},
      {"Aux.yaml", false, true},   {"com1", false, true},      {"lpt9.go", false, true},
      {"console", true, true},     {"com10", true, true},      {"nul_x", true, true},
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

// The repository starts every import path of the generated project: a Go
// module path, which the Go tool takes as it is.
TEST_F(PolicyTest, ModulePaths) {
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {
      {"example.com/demo", true},     {"git.example.com/a-b_c~d/v2", true}, {"demo", true},
      {"example.com/my demo", false}, {"example.com/a\"b+PWNED", false},    {"example.com/演示", false},
      {"example.com/", false},        {"/example.com", false},               {"example.com//x", false},
      {"example.com/.x", false},      {"example.com/x.", false},             {"example.com/a\\b", false},
      {"example.com/a\nb", false},    {"example.com/a`b", false},            {"", false},
      {"example.com/" + std::string(256, 'x'), false},                       {"example.com/" + std::string(255, 'x'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto st = CheckGoModulePath("项目仓库路径", c.path);
    EXPECT_EQ(st.ok(), c.ok);
    EXPECT_EQ(IsGoModulePath(c.path), c.ok);
    if (!st.ok()) {
      EXPECT_EQ(st.error().message, "项目仓库路径不能用作Go模块路径: " + platform::gostr::Quote(c.path));
    }
  }
}

// A Go source is built as it is everywhere only when its name says nothing
// to the Go tool: no leading "_" or "." (ignored), no "_test" (a test), no
// operating system or architecture after "_" (built only there).
TEST_F(PolicyTest, GoFileNames) {
  struct Case {
    std::string stem;
    bool ok;
  } cases[] = {
      {"user", true},          {"order_item", true},       {"linux", true},          {"x_test_y", true},
      {"order-item", true},    {"用户", true},              {"x_test", false},        {"a_linux", false},
      {"robot_arm", false},    {"a_linux_amd64", false},   {"a_js", false},          {"_x", false},
      {".x", false},           {"a/b", false},             {"a b", false},           {"", false},
      {std::string(200, 'x'), true},                       {std::string(201, 'x'), false},
      // The Go tool refuses a name starting with ASCII that is no letter
      // or digit.
      {"$x", false},           {"%x", false},              {"{x", false},            {"-x", false},
      {"@x", false},           {"+x", false},              {"1x", true},             {"über", true},
      // It reads the words only up to the first ".".
      {"a.b_linux", true},     {"a_linux.b", false},       {"con", false},           {"a:b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    EXPECT_EQ(IsGoFileName(c.stem), c.ok);
  }
  struct Message {
    std::string designName, stem, message;
  } messages[] = {
      {"robotArm", "robot_arm", "服务名称不能用作文件名(只会在arm上编译): \"robotArm\""},
      {"ClientAndroid", "client_android", "服务名称不能用作文件名(只会在android上编译): \"ClientAndroid\""},
      {"userTest", "user_test", "服务名称不能用作文件名(只会在测试时编译): \"userTest\""},
      {"$x", "$x", "服务名称不能用作文件名: \"$x\""},
  };
  for (const Message& m : messages) {
    SCOPED_TRACE(m.designName);
    auto st = CheckGoFileName("服务名称", m.designName, m.stem);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().message, m.message);
  }
}

// Every system and architecture the installed Go tool builds for (`go tool
// dist list`), as the last word of a file name, makes the tool build the
// file for that target alone: the policy refuses each one there, and takes
// it as a first word, which the tool does not read.
TEST_F(PolicyTest, EveryTargetOfTheGoToolIsRefusedAsLastWord) {
  QUORVEL_NEED_ORACLE(go, ::quorvel::testing::Tool("go"));
  auto r = ::quorvel::testing::RunProcess(::quorvel::testing::Tool("go").path, {"tool", "dist", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::set<std::string> words;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t slash = line.find('/');
    ASSERT_NE(slash, std::string::npos) << line;
    words.insert(line.substr(0, slash));
    words.insert(line.substr(slash + 1));
  }
  ASSERT_GT(words.size(), 20u) << r.out;
  for (const std::string& w : words) {
    SCOPED_TRACE(w);
    EXPECT_FALSE(IsGoFileName("order_" + w));
    EXPECT_FALSE(IsGoFileName("order_item_" + w));
    EXPECT_TRUE(IsGoFileName(w + "_order"));
  }
}

// Table and column names go into SQL texts without quotes: a name SQL would
// read as an expression, or that would end the text, is refused.
TEST_F(PolicyTest, SqlIdentifiers) {
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"things", true},    {"order_item", true}, {"über", true},      {"_x", true},       {"x1", true},
      {"名称", true},       {"1x", false},        {"my-order", false}, {"a b", false},     {"a\"b", false},
      {"pwned\"+\"x", false}, {"a$b", false},    {"a.b", false},      {"a\nb", false},    {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSqlIdentifier(c.name), c.ok);
  }
  auto st = CheckSqlIdentifier("schema名称", "my-order", "my-order");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "schema名称不能用作SQL标识符: \"my-order\"");
}

// A name PostgreSQL reserves is quoted, in any case; every other name,
// the keywords it lets stand as a column included, stays bare. (The list
// itself is checked word by word against a real server's keyword list in
// tests/sorvane.)
TEST_F(PolicyTest, SqlIdentifiersQuotedWherePostgresReservesThem) {
  struct Case {
    std::string name, sql;
  } cases[] = {
      {"from", "\"from\""}, {"user", "\"user\""}, {"group", "\"group\""}, {"limit", "\"limit\""},
      {"to", "\"to\""},     {"orders", "orders"},   {"order", "\"order\""}, {"Order", "\"Order\""},
      {"all", "\"all\""},   {"with", "\"with\""}, {"name", "name"},         {"values", "values"},
      {"time", "time"},       {"users", "users"},     {"order_id", "order_id"}, {"über", "über"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SqlIdentifier(c.name), c.sql);
  }
  auto words = PostgresReservedWords();
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
  EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end());
}

// The project's name is a word of shell scripts, the Dockerfile and YAML
// values: only a plain word is taken.
TEST_F(PolicyTest, ScriptWords) {
  struct Case {
    std::string word;
    bool ok;
  } cases[] = {
      {"shop", true},    {"Demo_Api.v2+x", true}, {"演示", true},   {"2shop", true},  {"-v", false},
      {".x", false},     {"x;y", false},          {"$x", false},   {"$(id)", false}, {"a b", false},
      {"#x", false},     {"@x", false},           {"a:b", false},  {"a|b", false},   {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(IsScriptWord(c.word), c.ok);
  }
  auto st = CheckScriptWord("项目名称", "x;id");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "项目名称不能用作脚本中的名称: \"x;id\"");
}

// A text written as the rest of a line of a generated script stays on
// that line.
TEST_F(PolicyTest, LineTexts) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {"Dev Team", true},   {"张三 <a@b.c>", true}, {"", true},          {"a\nRUN id", false}, {"a\rb", false},
      {"a\tb", false},      {std::string("a\0b", 3), false},          {"a\u0085b", false}, {"a\u2028b", false},
      {"a\xff" "b", false},
      // Either of Unicode's line and paragraph separators ends a line for
      // some readers; DEL and the C1 controls are no text; NBSP is.
      {"a\u2029b", false}, {"a\x7f" "b", false},      {"a\u009fb", false}, {"a\u00a0b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsLineText(c.text), c.ok);
  }
  auto st = CheckLineText("项目联系人名称", "a\nRUN id");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "项目联系人名称不能用作单行文本: \"a\\nRUN id\"");
}

}  // namespace
}  // namespace quorvel::codegen::policy
