// Field tables: the value a record's table makes must be the value that
// building it by hand makes (kinds, names, order, type names, methods), and
// templates must read it the same way.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl {
namespace {

std::string Render(std::string_view text, const Value& data) {
  auto t = Template::Parse("t", text, {});
  if (!t.ok()) return "parse: " + t.error().message;
  std::string out;
  base::Status st = t->Execute(data, out);
  if (!st.ok()) return out + "|exec: " + st.error().message;
  return out;
}

// A description of a value deep enough to tell apart any two values a
// template could tell apart: kinds, texts, field order, type names and the
// names of methods.
std::string Describe(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Nil:
      return "nil";
    case Value::Kind::Bool:
      return v.AsBool() ? "bool:true" : "bool:false";
    case Value::Kind::Int:
      return "int:" + std::to_string(v.AsInt());
    case Value::Kind::Float:
      return "float:" + ToString(v);
    case Value::Kind::String:
      return "string:\"" + std::string(v.AsString()) + "\"";
    case Value::Kind::List: {
      std::string out = "list[";
      for (const Value& e : v.AsList()) out += Describe(e) + ",";
      return out + "]";
    }
    case Value::Kind::Map: {
      std::string out = "map[";
      for (const auto& [k, e] : v.AsMap()) out += k + "=" + Describe(e) + ",";
      return out + "]";
    }
    case Value::Kind::Record: {
      const Record& r = v.AsRecord();
      std::string out = std::string(r.TypeName()) + "{";
      for (const Value* f : r.Fields()) out += Describe(*f) + ",";
      return out + "}";
    }
  }
  return "?";
}

struct naming {
  std::string SnakeCaseName;
  std::string FirstUpperName;

  static constexpr auto kTemplateFields = MapFields(Field("SnakeCaseName", &naming::SnakeCaseName),
                                                    Field("FirstUpperName", &naming::FirstUpperName));
};

struct identity {
  std::string ZeroTest;
};

struct param {
  std::string Name;
  bool IsOption = false;

  std::string Literal() const { return "\"" + Name + "\""; }

  static constexpr auto kTemplateFields = RecordFields("pkg.param", Field("Name", &param::Name),
                                                       Field("IsOption", &param::IsOption),
                                                       Field("Literal", &param::Literal));
};

// A record with a hand-written value: ValueOf uses it as it is.
struct custom {
  Value ToValue() const { return Value("custom"); }
};

struct endpoint {
  std::string Path;
  bool IsGet = false;
  int Count = 0;
  size_t Size = 0;
  int64_t Big = 0;
  double Ratio = 0;
  std::vector<std::string> Names;
  std::vector<param> Params;
  custom Custom;
  identity Identity;

  std::string Code() const { return "code:" + Path; }

  // Out of the declared order on purpose: the table's order is what counts.
  static constexpr auto kTemplateFields = RecordFields(
      "pkg.endpoint", Field("IsGet", &endpoint::IsGet), Field("Path", &endpoint::Path),
      Field("Count", &endpoint::Count), Field("Size", &endpoint::Size), Field("Big", &endpoint::Big),
      Field("Ratio", &endpoint::Ratio), Field("Names", &endpoint::Names), Field("Params", &endpoint::Params),
      Field("Custom", &endpoint::Custom), Field("IdZeroTest", &endpoint::Identity, &identity::ZeroTest),
      Method("Code", &endpoint::Code));
};

struct entity {
  naming Naming;
  std::string Def;
  identity Identity;

  static constexpr auto kTemplateFields = MapFields(Embed(&entity::Naming), Field("Def", &entity::Def),
                                                    Field("IdZeroTest", &entity::Identity, &identity::ZeroTest));
};

// Derived records read their base's table.
struct command : param {};

endpoint SampleEndpoint() {
  endpoint e;
  e.Path = "/users/:id";
  e.IsGet = true;
  e.Count = -3;
  e.Size = 7;
  e.Big = int64_t{1} << 40;
  e.Ratio = 0.5;
  e.Names = {"a", "b"};
  e.Params = {{"id", false}, {"q", true}};
  e.Identity.ZeroTest = " == 0";
  return e;
}

TEST(Fields, RecordMatchesTheHandBuiltOne) {
  const endpoint e = SampleEndpoint();
  List params;
  for (const param& p : e.Params) {
    SimpleRecord r("pkg.param");
    r.Set("Name", p.Name).Set("IsOption", p.IsOption).Set("Literal", p.Literal());
    params.push_back(MakeRecord(std::move(r)));
  }
  SimpleRecord r("pkg.endpoint");
  r.Set("IsGet", e.IsGet)
      .Set("Path", e.Path)
      .Set("Count", e.Count)
      .Set("Size", e.Size)
      .Set("Big", e.Big)
      .Set("Ratio", e.Ratio)
      .Set("Names", List{Value("a"), Value("b")})
      .Set("Params", Value(std::move(params)))
      .Set("Custom", Value("custom"))
      .Set("IdZeroTest", e.Identity.ZeroTest);
  const Value byHand = MakeRecord(std::move(r));
  const Value byTable = ValueOf(e);
  EXPECT_EQ(Describe(byTable), Describe(byHand));
  EXPECT_EQ(Describe(byTable),
            "pkg.endpoint{bool:true,string:\"/users/:id\",int:-3,int:7,int:1099511627776,float:0.5,"
            "list[string:\"a\",string:\"b\",],list[pkg.param{string:\"id\",bool:false,string:\"\"id\"\",},"
            "pkg.param{string:\"q\",bool:true,string:\"\"q\"\",},],string:\"custom\",string:\" == 0\",}");
  // Printing follows the table's order, as a Go struct prints its fields.
  EXPECT_EQ(Render("{{ . }}", byTable), Render("{{ . }}", byHand));
}

TEST(Fields, MapEmbedsAndFollowsPaths) {
  entity e{{"user_account", "UserAccount"}, "struct{}", {" == \"\""}};
  Map byHand{{"SnakeCaseName", "user_account"},
             {"FirstUpperName", "UserAccount"},
             {"Def", "struct{}"},
             {"IdZeroTest", " == \"\""}};
  EXPECT_EQ(Describe(ValueOf(e)), Describe(Value(byHand)));
  // A key the map lacks reads as no value, as in a hand-built map.
  EXPECT_EQ(Render("{{ .FirstUpperName }}{{ .Missing }}", ValueOf(e)), "UserAccount<no value>");
}

TEST(Fields, TemplatesReadTheFieldsMethodsAndTypeName) {
  const Value v = ValueOf(SampleEndpoint());
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"{{ .Code }}", "code:/users/:id"},
      {"{{ range .Params }}{{ .Name }}={{ .Literal }}{{ if .IsOption }}?{{ end }};{{ end }}", "id=\"id\";q=\"q\"?;"},
      {"{{ len .Names }} {{ .Size }} {{ gt .Big .Count }}", "2 7 true"},
      {"{{ .Code 1 }}",
       "|exec: template: t:1:3: executing \"t\" at <.Code>: error calling Code: wrong number of args for Code: want 0 "
       "got 1"},
      {"{{ .Nope }}", "|exec: template: t:1:3: executing \"t\" at <.Nope>: can't evaluate field Nope in type pkg.endpoint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Render(c.text, v), c.want);
  }
}

// Two tables that hold X in different slots, one with a method named X.
struct pointA {
  std::string X;
  std::string Y;

  static constexpr auto kTemplateFields =
      RecordFields("pkg.pointA", Field("X", &pointA::X), Field("Y", &pointA::Y));
};

struct pointB {
  std::string Y;
  std::string Z;

  std::string Shout() const { return Z + "!"; }

  static constexpr auto kTemplateFields =
      RecordFields("pkg.pointB", Field("Y", &pointB::Y), Field("Z", &pointB::Z), Method("X", &pointB::Shout));
};

// One place of a template meets records of every kind and layout, in turn
// and again: what it reads must be each record's own member, however the
// record before it was laid out.
TEST(Fields, OnePlaceReadsEachRecordsOwnMember) {
  auto simple = [](std::vector<std::pair<std::string, std::string>> fields, const char* method) {
    SimpleRecord r("pkg.simple");
    for (auto& [name, value] : fields) r.Set(name, value);
    if (method != nullptr) {
      r.SetMethod("X", [answer = std::string(method)](std::span<const Value>) -> base::Result<Value> {
        return Value(answer);
      });
    }
    return MakeRecord(std::move(r));
  };
  struct Case {
    Value v;
    const char* x;
  };
  const Case cases[] = {
      {ValueOf(pointA{"a1", "y"}), "a1"},
      {ValueOf(pointB{"y", "z"}), "z!"},
      {simple({{"X", "s1"}, {"Y", "y"}}, nullptr), "s1"},
      {simple({{"Y", "y"}, {"X", "s2"}}, nullptr), "s2"},
      // The method wins over the field of its name.
      {simple({{"Y", "y"}, {"X", "field"}}, "method"), "method"},
      {simple({{"X", "s3"}}, nullptr), "s3"},
      {Value(Map{{"X", "m1"}}), "m1"},
      {Value(Map{{"Y", "m2"}}), "<no value>"},
      {ValueOf(pointA{"a2", "y"}), "a2"},
  };
  List list;
  std::string want;
  for (int round = 0; round < 3; round++) {
    for (const Case& c : cases) {
      list.push_back(c.v);
      want += std::string(c.x) + ";";
    }
  }
  EXPECT_EQ(Render("{{range .}}{{.X}};{{end}}", Value(list)), want);
  // The same through a variable and a call's argument.
  EXPECT_EQ(Render("{{range $e := .}}{{$e.X}};{{end}}", Value(list)), want);
}

TEST(Fields, DerivedRecordUsesItsBaseTable) {
  command c;
  c.Name = "x";
  EXPECT_EQ(Describe(ValueOf(c)), "pkg.param{string:\"x\",bool:false,string:\"\"x\"\",}");
}

}  // namespace
}  // namespace quorvel::platform::tmpl
