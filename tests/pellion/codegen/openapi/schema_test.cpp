// JSON-schema nodes of design types, definition names and the renaming of
// response body types, default-value keys, merging, and the parameters,
// headers and responses of operations.
#include <gtest/gtest.h>

#include "model_fixture.h"
#include "platform/yaml/emit.h"

namespace quorvel::pellion::codegen::openapi::testing {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

namespace {

// Checks how design types become JSON-schema nodes and how parameters, headers and responses are
// derived from them, by calling the builder's functions directly rather than evaluating a whole
// design. A test adds the types it needs to the design root, and the schema functions enter user
// types in the shared map behind Definitions(). SetUp therefore empties both after the base class
// has started the engine, so that names and definitions of one test do not reach the next.
// References in the results have the form #/definitions/ followed by the name the type has at the
// time of the call.
class SchemaTest : public DesignTest {
 protected:
  void SetUp() override {
    DesignTest::SetUp();
    Root().ResetRoot();
    Definitions().clear();
  }
  APIExpr* api() { return Root().API; }
};

TEST_F(SchemaTest, AttributeSchemas) {
  auto* m = New<Map>(Att(&String), Att(&Int));
  struct Case {
    std::string name;
    AttributeExpr* att;
    std::string type, format;
    std::vector<std::string> required;
    bool additional;
  };
  // The format keeps the width of a number but not its sign, so UInt32 comes out as int32 and
  // plain Int as int64. Any leaves both type and format empty. A map allows additional properties
  // and lists none, because its keys are not known from the type.
  const Case cases[] = {
      {"int", Att(&Int), "integer", "int64", {}, false},
      // The own required name comes with an empty format.
      {"required int", Req(Att(&Int), "n"), "integer", "", {"n"}, false},
      {"int32", Att(&UInt32), "integer", "int32", {}, false},
      {"float32", Att(&Float32), "number", "float", {}, false},
      {"datetime", Att(&Time), "string", "datetime", {}, false},
      {"bytes", Att(&Bytes), "string", "byte", {}, false},
      {"map", Att(m), "object", "", {}, true},
      {"any", Att(&Any), "", "", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The attribute is written into the node passed in, so each case starts from a fresh one; a
    // reused node could carry over values from the case before.
    SchemaPtr s = buildAttributeSchema(api(), NewSchema(), c.att);
    EXPECT_EQ(s->Type, c.type);
    EXPECT_EQ(s->Format, c.format);
    EXPECT_EQ(s->Required, c.required);
    EXPECT_EQ(s->AdditionalProperties, c.additional);
    EXPECT_TRUE(s->Properties.empty());
  }
}

TEST_F(SchemaTest, DefinitionNamesWithAndWithoutPrefix) {
  SchemaExpr* user = Root().AddSchema("User", Att(Obj({{"name", Att(&String)}})));
  SchemaExpr* group = Root().AddSchema("Group", Att(Obj({{"owner", Att(user)}})));
  auto* body = Att(group);
  // Prefix and type name are joined in camel case: user and Group give UserGroup. Building this
  // one reference also enters the definitions of the types found below it, which is why User is in
  // the map afterwards.
  SchemaPtr s = AttributeTypeSchemaWithPrefix(api(), body, "user");
  EXPECT_EQ(s->Ref, "#/definitions/UserGroup");
  ASSERT_EQ(Definitions().count("UserGroup"), 1u);
  // Nested user types are named by their own names.
  EXPECT_EQ(Definitions().at("UserGroup")->Properties.at("owner")->Ref, "#/definitions/User");
  EXPECT_EQ(Definitions().count("User"), 1u);
  EXPECT_EQ(Definitions().at("UserGroup")->Title, "UserGroup");
  // An empty prefix leaves the type's own name as the definition name.
  EXPECT_EQ(TypeRefWithPrefix(api(), user, ""), "#/definitions/User");
}

TEST_F(SchemaTest, SelfReferenceEndsInItsOwnDefinition) {
  Object* o = Obj({{"name", Att(&String)}});
  SchemaExpr* node = Root().AddSchema("Node", Att(o));
  // The field is added after the type exists, since only then is there a node to point back to.
  // This closes the cycle.
  o->Set("next", Att(node));
  EXPECT_EQ(TypeRefWithPrefix(api(), node, ""), "#/definitions/Node");
  // The walk has to stop at the second mention of Node. A builder that followed next each time
  // would never return.
  ASSERT_EQ(Definitions().size(), 1u);
  EXPECT_EQ(Definitions().at("Node")->Properties.at("next")->Ref, "#/definitions/Node");
}

TEST_F(SchemaTest, ResponseBodyTypeIsRenamedOnce) {
  SchemaExpr* x = Root().AddSchema("X", Att(Obj({{"a", Att(&String)}})));
  auto* r1 = New<HTTPResponseExpr>();
  r1->StatusCode = 200;
  r1->Body = Att(x);
  auto* r2 = New<HTTPResponseExpr>();
  r2->StatusCode = 404;
  r2->Body = Att(x);
  r2->Body->Meta = Meta({{"view", {}}});
  // The rename changes the type itself, not a copy. The first call turns X into OrderX, and the
  // second call, though made for the service user, finds the name OrderX and must not make
  // UserOrderX of it. The order of these two calls thus decides the final name.
  ResponsePtr a = responseSpecFromExpr(nullptr, &Root(), r1, "order");
  ResponsePtr b = responseSpecFromExpr(nullptr, &Root(), r2, "user");
  EXPECT_EQ(x->Name(), "OrderX");
  EXPECT_EQ(a->Schema->Ref, "#/definitions/OrderX");
  EXPECT_EQ(b->Schema->Ref, "#/definitions/OrderX");
  ASSERT_EQ(Definitions().count("OrderX"), 1u);
  // A definition reached through a response body gets a media entry and a title that names the
  // type after its renaming, unlike the plain title of UserGroup above.
  EXPECT_EQ(Definitions().at("OrderX")->Title, "Mediatype identifier: OrderX");
  EXPECT_NE(Definitions().at("OrderX")->Extras().Media, nullptr);
  EXPECT_EQ(a->Description, "OK response.");
  EXPECT_EQ(b->Description, "Not Found response.");
  // The reset of the design root does not undo it; a new reading does.
}

TEST_F(SchemaTest, ResponseDescriptionsAndEmptyBodies) {
  struct Case {
    int code;
    std::string description, want;
  };
  // Without a description the text is built from the status code's standard phrase. 599 has no
  // such phrase, which leaves the leading space in the expected text, while a description of its
  // own, as for 200, is taken unchanged.
  const Case cases[] = {{404, "", "Not Found response."}, {599, "", " response."}, {200, "fine", "fine"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto* r = New<HTTPResponseExpr>();
    r->StatusCode = c.code;
    r->Description = c.description;
    r->Body = Att(Empty());
    ResponsePtr resp = responseSpecFromExpr(nullptr, &Root(), r, "svc");
    EXPECT_EQ(resp->Description, c.want);
    EXPECT_EQ(resp->Schema, nullptr);
  }
  EXPECT_TRUE(Definitions().empty());
  // Response body types are renamed in place, but Empty has to be exempt: it stands for the
  // absence of a body and must not become SvcEmpty here.
  EXPECT_EQ(Empty()->Name(), "Empty");
}

TEST_F(SchemaTest, DefaultValueKeys) {
  using LT = LooseValue::Type;
  LooseValue m = LooseValue::Entries({{LooseValue(true), LooseValue(1)},
                                      {LooseValue::Float(LT::Float64, 1.5), LooseValue("x")},
                                      {LooseValue::Signed(LT::Int64, 2), LooseValue::List({LooseValue("a")})}},
                                     LT::MapVal);
  // Keys are turned into text and the entries come out ordered by that text, not in the order
  // given: true, 1.5, 2 becomes 1.5, 2, true. The values keep their own types, so 1 is still an
  // int.
  EXPECT_EQ(yaml::Dump(toStringMap(m)), "{str:\"1.5\":str:\"x\",str:\"2\":[str:\"a\"],str:\"true\":int:1}");
  EXPECT_EQ(toStringMap(LooseValue()).IsNull(), true);
  // A list has no text form as a key, and this is reported by throwing instead of by a returned
  // error. The try block is used so that the message can be compared too.
  LooseValue bad = LooseValue::Entries({{LooseValue::List({}), LooseValue(1)}}, LT::MapVal);
  try {
    toStringMap(bad);
    FAIL() << "no error";
  } catch (const base::InternalError& e) {
    EXPECT_STREQ(e.what(), "unexpected key type");
  }
}

TEST_F(SchemaTest, MergeKeepsOwnValuesAndWidensBounds) {
  Schema a;
  a.Type = "string";
  a.MutableRules().Minimum = 5;
  a.MutableRules().MaxLength = 3;
  a.Properties["p"] = NewSchema();
  a.Required = {"x"};
  Schema b;
  b.Type = "integer";
  b.Format = "int64";
  b.MutableRules().Minimum = 2;
  b.MutableRules().MaxLength = 1;
  b.MutableRules().Maximum = 9;
  // The null entry tests that an existing property wins: if the merge simply assigned, the node
  // under p would be lost.
  b.Properties["p"] = nullptr;
  b.Properties["q"] = NewSchema();
  b.Required = {"y"};
  // Own type stays, the empty format is filled in. Bounds move towards the looser value: minimum 5
  // against 2 gives 2, maximum length 3 against 1 stays 3, and the maximum that only b has is
  // taken over as 9. The required names of b are appended to those of a.
  a.Merge(b);
  EXPECT_EQ(a.Type, "string");
  EXPECT_EQ(a.Format, "int64");
  EXPECT_EQ(*a.Rules().Minimum, 2);
  EXPECT_EQ(*a.Rules().MaxLength, 3);
  EXPECT_EQ(*a.Rules().Maximum, 9);
  EXPECT_NE(a.Properties.at("p"), nullptr);
  EXPECT_EQ(a.Properties.count("q"), 1u);
  EXPECT_EQ(a.Required, (std::vector<std::string>{"x", "y"}));
}

TEST_F(SchemaTest, RulesAndDefaultsOfANodeAsWritten) {
  // A node's default and validation rules, kept apart from the node, are
  // set from the attribute and written in their places among its fields.
  auto* v = New<ValidationExpr>();
  v->MutableRules().Values =
      std::make_shared<std::vector<LooseValue>>(std::vector<LooseValue>{LooseValue("a"), LooseValue("b")});
  v->MutableRules().Pattern = "^[ab]";
  v->MutableRules().Minimum = std::make_shared<const double>(1);
  v->MutableRules().Maximum = std::make_shared<const double>(9.5);
  v->MutableRules().MinLength = std::make_shared<const int64_t>(1);
  v->MutableRules().MaxLength = std::make_shared<const int64_t>(2);
  v->AddRequired("name");
  auto* text = Att(&String, "the name");
  text->DefaultValue = LooseValue("a");
  text->Validation = v;
  auto* list = Att(New<Array>(Att(&Int)));
  // Both attributes share one validation, so the two expected texts differ by type alone: the
  // length bounds 1 and 2 are written as minLength and maxLength for the string but as minItems
  // and maxItems for the array.
  list->Validation = v;
  struct Case {
    const char* name;
    AttributeExpr* att;
    const char* want;
  };
  // The texts fix the order of the keys as well as their values. The bounds are doubles, yet a
  // whole one is written without a fraction, as 1 beside 9.5.
  const Case cases[] = {
      {"text", text,
       "type: string\ndescription: the name\ndefault: a\nenum:\n- a\n- b\npattern: ^[ab]\nminimum: 1\nmaximum: 9.5\n"
       "minLength: 1\nmaxLength: 2\nrequired:\n- name\n"},
      {"list", list,
       "type: array\nitems:\n  type: integer\n  format: int64\nenum:\n- a\n- b\npattern: ^[ab]\nminimum: 1\n"
       "maximum: 9.5\nminItems: 1\nmaxItems: 2\nrequired:\n- name\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SchemaPtr s = buildAttributeSchema(api(), NewSchema(), c.att);
    auto text = yaml::Marshal(yaml::Value(std::shared_ptr<const yaml::Marshaler>(s)));
    ASSERT_TRUE(text.ok()) << text.error().message;
    EXPECT_EQ(*text, c.want);
    // The twin written as a value reads the same.
    auto twin = s->MarshalYAML();
    ASSERT_TRUE(twin.ok());
    EXPECT_EQ(*yaml::Marshal(*twin), c.want);
  }
  // A validation that brings only required names still replaces the list of
  // values and the pattern a node has, and keeps its bounds and default.
  SchemaPtr s = buildAttributeSchema(api(), NewSchema(), text);
  auto* only = New<ValidationExpr>();
  only->AddRequired("x");
  auto* plain = Att(&String);
  plain->Validation = only;
  initAttributeValidation(*s, plain);
  EXPECT_TRUE(s->Rules().Enum.empty());
  EXPECT_EQ(s->Rules().Pattern, "");
  EXPECT_EQ(*s->Rules().Maximum, 9.5);
  // The required names are replaced, not extended: name, set by the first validation, is gone.
  // Merge, in contrast, joins the two lists.
  EXPECT_EQ(s->Required, (std::vector<std::string>{"x"}));
  // An attribute without a default clears the node's.
  buildAttributeSchema(api(), s, plain);
  EXPECT_TRUE(s->Rules().DefaultValue.IsNull());
  // Nor does a node get rules it was not given.
  EXPECT_EQ(&buildAttributeSchema(api(), NewSchema(), plain)->Rules(), &NewSchema()->Rules());
}

TEST_F(SchemaTest, ValidationsOnParametersItemsAndHeaders) {
  auto* v = New<ValidationExpr>();
  v->MutableRules().Minimum = std::make_shared<const double>(1.5);
  v->MutableRules().MaxLength = std::make_shared<const int64_t>(4);
  v->MutableRules().Pattern = "^a";
  auto* list = Att(New<Array>(Att(&Int)));
  list->Validation = v;
  ParameterPtr p = paramFor(list, "ids", "query", false);
  ASSERT_TRUE(p->Minimum);
  EXPECT_EQ(*p->Minimum, 1.5);
  EXPECT_FALSE(p->ExclusiveMinimum);
  // For a parameter of array type the length bound counts elements, so 4 goes to MaxItems and
  // MaxLength stays unset.
  EXPECT_EQ(p->MaxItems, 4);
  EXPECT_FALSE(p->MaxLength);
  EXPECT_EQ(p->Pattern, "^a");
  auto items = itemsFromExpr(list);
  EXPECT_EQ(items->Type, "array");
  // An items node keeps the same bound under MaxLength, even when its type is array.
  EXPECT_EQ(items->MaxLength, 4);
  ASSERT_NE(items->Items, nullptr);
  // Items carry the design's own type name, int, where a schema node would say integer.
  EXPECT_EQ(items->Items->Type, "int");
  // A user-typed parameter is named by its type, without a schema.
  SchemaExpr* u = Root().AddSchema("User", Att(Obj({})));
  ParameterPtr up = paramFor(Att(u), "u", "query", true);
  EXPECT_EQ(up->Type, "User");
  EXPECT_EQ(up->Schema, nullptr);
}

TEST_F(SchemaTest, HeaderParametersAndBasicAuth) {
  ServiceExpr* svc = Root().AddService("s");
  MethodExpr* m = Method(svc, "m", Obj({}), nullptr);
  auto* user = Att(&String);
  // This mark on a payload attribute is what makes the operation take basic authentication; the
  // attribute's own name, user, does not appear among the parameters.
  user->Meta = Meta({{"security:username", {}}});
  Object* payload = Obj({{"user", user}});
  m->Payload = Att(payload);
  HTTPServiceExpr* hs = Bind(svc, "s", "/s");
  HTTPEndpointExpr* e = Endpoint(hs, m, "GET", "");
  // The key holds two names: token is the attribute, and X-Token after the colon is the header,
  // which becomes the parameter's name.
  e->Headers = NewMappedAttributeExpr(Att(Obj({{"token:X-Token", Att(&String, "the token")}})));
  auto params = paramsFromHeaders(e);
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0]->Name, "X-Token");
  EXPECT_EQ(params[0]->In, "header");
  EXPECT_EQ(params[1]->Name, "Authorization");
  EXPECT_FALSE(params[1]->Required);
  m->Payload->Validation = New<ValidationExpr>();
  // Whether the Authorization parameter is required is read from the payload's validation on each
  // call, so the same endpoint gives a different answer after this line.
  m->Payload->Validation->AddRequired("user");
  params = paramsFromHeaders(e);
  EXPECT_TRUE(params.back()->Required);
  // Neither service params nor endpoint headers: nothing but the auth one.
  e->Headers = nullptr;
  EXPECT_EQ(paramsFromHeaders(e).size(), 1u);
}

TEST_F(SchemaTest, JsonForms) {
  auto s = NewSchema();
  s->Type = "object";
  s->MutableExtras().Extensions["x-b"] = yaml::Value(1.5);
  s->Title = "T";
  // Fields are written in a fixed order, title before type although it was set later, and
  // extensions stand beside them as ordinary keys.
  EXPECT_EQ(*s->MarshalJSON(), R"({"title":"T","type":"object","x-b":1.5})");
  s->MutableExtras().Extensions.clear();
  // JSON() is the form for a schema standing alone and puts $schema in front, which MarshalJSON
  // leaves out because its result may be nested in another document.
  EXPECT_EQ(*s->JSON(), R"({"$schema":"http://json-schema.org/draft-04/hyper-schema","title":"T","type":"object"})");
  V2 doc;
  doc.Swagger = "2.0";
  // The paths object is written even when empty, while other unset fields are dropped.
  EXPECT_EQ(*MarshalJSON(doc), R"({"swagger":"2.0","paths":{}})");
}

}  // namespace
}  // namespace quorvel::pellion::codegen::openapi::testing
