// Behaviour of the engine's C++ interface that the Go comparison cannot show:
// what is deliberately not supported, the value type, and records.
#include <gtest/gtest.h>

#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl {
namespace {

std::string Render(std::string_view text, const Value& data, FuncMap funcs = {}) {
  auto t = Template::Parse("t", text, std::move(funcs));
  if (!t.ok()) return "parse: " + t.error().message;
  std::string out;
  base::Status st = t->Execute(data, out);
  if (!st.ok()) return out + "|exec: " + st.error().message;
  return out;
}

// Go accepts these; this engine refuses them at parse time rather than
// rendering something else.
TEST(Template, UnsupportedConstructsFailToParse) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{{with .a}}x{{end}}", "parse: template: t:1: {{with}} is not supported"},
      {"{{define \"x\"}}{{end}}", "parse: template: t:1: {{define}} is not supported"},
      {"{{template \"x\"}}", "parse: template: t:1: {{template}} is not supported"},
      {"{{eq 1 1}}", "parse: template: t:1: function \"eq\" not defined"},
      {"{{printf \"%d\" 1}}", "parse: template: t:1: function \"printf\" not defined"},
      {"{{range .l}}{{break}}{{end}}", "parse: template: t:1: function \"break\" not defined"},
      {"{{1+2i}}", "parse: template: t:1: complex numbers are not supported: \"1+2i\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Render(c.text, Map{{"a", 1}}), c.error);
  }
}

TEST(Template, FunctionMapOverridesBuiltinsAndFailsWithGoForm) {
  FuncMap funcs;
  funcs["len"] = [](std::span<const Value> a) -> base::Result<Value> { return Value("mine"); };
  funcs["check"] = [](std::span<const Value> a) -> base::Result<Value> {
    if (a.size() != 1) return base::Error{"want 1 argument"};
    return Value(ToString(a[0]) + "!");
  };
  EXPECT_EQ(Render("{{len .l}} {{.l | check}}", Map{{"l", List{1, 2}}}, funcs), "mine [1 2]!");
  EXPECT_EQ(Render("a\n {{check}}", Value(), funcs),
            "a\n |exec: template: t:2:3: executing \"t\" at <check>: error calling check: want 1 argument");
}

TEST(Template, RecordsResolveMethodsBeforeFields) {
  SimpleRecord r("gen.Import");
  r.Set("Name", "json").Set("Path", "encoding/json").Set("Name", "j");
  r.SetMethod("Code", [](std::span<const Value>) -> base::Result<Value> { return Value("code"); });
  r.SetMethod("Path", [](std::span<const Value>) -> base::Result<Value> { return Value("method"); });
  Value v = MakeRecord(std::move(r));
  EXPECT_EQ(Render("{{.}} {{.Name}} {{.Code}} {{.Path}}", v), "{j encoding/json} j code method");
  EXPECT_EQ(Render("{{.Nope}}", v),
            "|exec: template: t:1:2: executing \"t\" at <.Nope>: can't evaluate field Nope in type gen.Import");
}

TEST(Template, ValueKindsAndTruth) {
  struct Case {
    Value v;
    Value::Kind kind;
    bool truthy;
    const char* printed;
  };
  const Case cases[] = {
      {Value(), Value::Kind::Nil, false, "<nil>"},
      {Value(true), Value::Kind::Bool, true, "true"},
      {Value(0), Value::Kind::Int, false, "0"},
      {Value(int64_t{-7}), Value::Kind::Int, true, "-7"},
      {Value(size_t{3}), Value::Kind::Int, true, "3"},
      {Value(-5LL), Value::Kind::Int, true, "-5"},
      {Value(2.5), Value::Kind::Float, true, "2.5"},
      {Value(1e21), Value::Kind::Float, true, "1e+21"},
      {Value(""), Value::Kind::String, false, ""},
      {Value(std::string_view("sv")), Value::Kind::String, true, "sv"},
      {Value(List{}), Value::Kind::List, false, "[]"},
      {Value(List{"a", Value(), List{1}}), Value::Kind::List, true, "[a <nil> [1]]"},
      {Value(Map{{"b", 1}, {"a", "x"}}), Value::Kind::Map, true, "map[a:x b:1]"},
      {Value(std::shared_ptr<const Record>()), Value::Kind::Nil, false, "<nil>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(c.v.kind(), c.kind);
    EXPECT_EQ(c.v.Truthy(), c.truthy);
    EXPECT_EQ(ToString(c.v), c.printed);
  }
  EXPECT_THROW(Value(1).AsString(), base::InternalError);
  EXPECT_THROW(Value("x").AsInt(), base::InternalError);
}

// Values hold short strings in place and share the rest; copies, moves and
// assignments between any two kinds keep what they hold, and a value given
// an element of what it holds keeps the element though it held the last
// share of the whole.
TEST(Template, ValuesCopyAndAssignWhateverTheyHold) {
  const std::string longText(40, 'x');
  struct Case {
    const char* name;
    Value v;
    std::string printed;
  };
  const Case cases[] = {
      {"nil", Value(), "<nil>"},
      {"int", Value(7), "7"},
      {"short", Value("short"), "short"},
      {"longest held in place", Value(std::string(24, 's')), std::string(24, 's')},
      {"shortest shared", Value(std::string_view(std::string(25, 'l'))), std::string(25, 'l')},
      {"long", Value(longText), longText},
      {"list", Value(List{"a", longText}), "[a " + longText + "]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value copy(c.v);
    EXPECT_EQ(ToString(copy), c.printed);
    Value moved(std::move(copy));
    EXPECT_EQ(ToString(moved), c.printed);
    for (const Case& other : cases) {
      SCOPED_TRACE(other.name);
      Value assigned = other.v;
      assigned = c.v;
      EXPECT_EQ(ToString(assigned), c.printed);
      Value moveAssigned = other.v;
      moveAssigned = Value(c.v);
      EXPECT_EQ(ToString(moveAssigned), c.printed);
    }
    EXPECT_EQ(ToString(c.v), c.printed);
  }
  Value nested = List{List{longText}, "tail"};
  nested = nested.AsList()[0];
  EXPECT_EQ(ToString(nested), "[" + longText + "]");
  Value element = List{longText};
  element = element.AsList()[0];
  EXPECT_EQ(ToString(element), longText);
}

// Output made before a failure stays in the sink, after what it held already.
TEST(Template, ExecuteAppendsAndKeepsPartialOutput) {
  auto t = Template::Parse("t", "{{range .}}{{.}}{{.x}}{{end}}", {});
  ASSERT_TRUE(t.ok());
  std::string out = "old:";
  base::Status st = t->Execute(Value(List{Map{{"x", 1}}, 5}), out);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(out, "old:map[x:1]15");
  EXPECT_EQ(st.error().message,
            "template: t:1:18: executing \"t\" at <.x>: can't evaluate field x in type interface {}");
  EXPECT_EQ(t->Name(), "t");
}

}  // namespace
}  // namespace quorvel::platform::tmpl

namespace quorvel::platform::tmpl {
namespace {

// Called outside a template, a fixed-arity function still refuses a wrong
// argument count instead of reading past its arguments.
TEST(Template, FixedArityGuardsDirectCalls) {
  Func f = FixedArity(1, [](std::span<const Value> a) -> base::Result<Value> { return a[0]; });
  Value one[] = {Value(1)};
  auto ok = f(one);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->AsInt(), 1);
  auto bad = f({});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "wrong number of args: want 1 got 0");
}

}  // namespace
}  // namespace quorvel::platform::tmpl

namespace quorvel::platform::tmpl {
namespace {

// \u and \U escapes at the edges of each UTF-8 length, and the code points no
// escape may name: surrogate halves and values beyond U+10FFFF fail to parse
// instead of writing bytes that are no UTF-8.
TEST(Template, EscapesWriteTheUtf8FormOfEachCodePoint) {
  struct Case {
    const char* text;
    std::string want;
  };
  const std::string invalid = "parse: template: t:1: invalid syntax";
  const Case cases[] = {
      {R"({{"\u0000"}})", std::string(1, '\0')},
      {R"({{"\u007F"}})", "\x7F"},
      {R"({{"\u0080"}})", "\xC2\x80"},
      {R"({{"\u07ff"}})", "\xDF\xBF"},
      {R"({{"\u0800"}})", "\xE0\xA0\x80"},
      {R"({{"\uD7FF"}})", "\xED\x9F\xBF"},
      {R"({{"\uE000"}})", "\xEE\x80\x80"},
      {R"({{"\uFFFD"}})", "\xEF\xBF\xBD"},
      {R"({{"\uFFFF"}})", "\xEF\xBF\xBF"},
      {R"({{"\U00010000"}})", "\xF0\x90\x80\x80"},
      {R"({{"\U0010FFFF"}})", "\xF4\x8F\xBF\xBF"},
      {R"({{"a\u00e9\U0001F600z"}})", "a\xC3\xA9\xF0\x9F\x98\x80z"},
      // \x and octal escapes are single bytes, whatever they make.
      {R"({{"\xC3\xA9\377"}})", "\xC3\xA9\xFF"},
      {R"({{"\uD800"}})", invalid},
      {R"({{"\uDBFF"}})", invalid},
      {R"({{"\uDC00"}})", invalid},
      {R"({{"\uDFFF"}})", invalid},
      {R"({{"\U0000D800"}})", invalid},
      {R"({{"\U00110000"}})", invalid},
      {R"({{"\UFFFFFFFF"}})", invalid},
      // Character constants take the same escapes and print their number.
      {R"({{'\u0080'}} {{'\U0010FFFF'}} {{'é'}})", "128 1114111 233"},
      {R"({{'\uD800'}})", invalid},
      {R"({{'\U00110000'}})", invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Render(c.text, Value()), c.want);
  }
}

// A character the lexer refuses is named by its code point, and shown too
// when it is printable.
TEST(Template, LexErrorsNameTheCharacter) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"{{.a!}}", "parse: template: t:1: bad character U+0021 '!'"},
      {"{{$x~}}", "parse: template: t:1: bad character U+007E '~'"},
      {"{{.a\x01}}", "parse: template: t:1: bad character U+0001"},
      {"{{x\x7F}}", "parse: template: t:1: bad character U+007F"},
      {"{{\x01}}", "parse: template: t:1: unrecognized character in action: U+0001"},
      {"{{\x1F}}", "parse: template: t:1: unrecognized character in action: U+001F"},
      {"{{\x7F}}", "parse: template: t:1: unrecognized character in action: U+007F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Render(c.text, Map{{"a", 1}}), c.error);
  }
}

}  // namespace
}  // namespace quorvel::platform::tmpl
