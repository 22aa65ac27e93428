// What the readers make of small packages that read without error. The
// readers run on their own here (no prepare or finalize pass), so the model
// is exactly what they built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsl/engine/engine.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/http.h"
#include "dsl/expr/root.h"
#include "dsl/parser/http_api_parser.h"
#include "failing_packages.h"
#include "package_fixture.h"

namespace quorvel::dsl::parser::testing {
namespace {

using expr::Root;

// The smallest package that reads: a project file and three empty folders. The files of more come
// last and are written in order, so an entry repeating a path replaces the earlier content.
Files Base(Files more) {
  Files f = {{"project.yaml", "metadata:\n  name: p\n"}, {"schemas/", ""}, {"services/", ""}, {"api/http/", ""}};
  f.insert(f.end(), more.begin(), more.end());
  return f;
}

// Runs the four readers against a freshly reset root.
void Read(const TempPackage& pkg) {
  SetUpEngine();
  pkg.Use();
  // The model is emptied after the readers are registered and before the first one parses, so
  // nothing from an earlier test is left in it. The readers then run in registration order,
  // because later ones look up what earlier ones built, such as the service an HTTP file names.
  Root().ResetRoot();
  for (engine::Parser* p : engine::Context().Parsers()) {
    const auto st = p->Parse();
    // A failed ASSERT returns from Read only, not from the calling test. A caller that must not go
    // on with a half-built model wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(st.ok()) << st.error().message;
  }
}

// Names come in the object's own order, so comparing the result checks order as well as content.
// The object must not be null.
std::vector<std::string> ChildNames(const expr::Object* o) {
  std::vector<std::string> names;
  for (const auto& c : *o) names.push_back(c.Name);
  return names;
}

// Ends right after the ref item, so a test can append more keys of that same item, indented by six
// spaces.
const std::string kUserRef = "metadata:\n  name: user\n  attributes:\n    - ref: count\n";

// The item gives ref and name, the file gives everything else. The name total replaces count,
// while description, type and required are taken from the file.
TEST(AttributeRef, ItemValuesWinOverTheFile) {
  TempPackage pkg(Base({{"schemas/user.yaml", kUserRef + "      name: total\n"},
                        {"attributes/count.yaml",
                         "metadata:\n  name: count\n  description: how many\n  required: true\n  type:\n    primitive: int\n"}}));
  Read(pkg);
  const expr::Object* o = expr::AsObject(Root().Schema("user"));
  ASSERT_EQ(ChildNames(o), std::vector<std::string>{"total"});
  expr::AttributeExpr* total = o->Attribute("total");
  EXPECT_EQ(total->Type, &expr::Int);
  EXPECT_EQ(total->Description, "how many");
  ASSERT_NE(total->Validation, nullptr);
  // The required entry carries the item's final name, total, and not the name count that the file
  // gave.
  EXPECT_EQ(total->Validation->Required, std::vector<std::string>{"total"});
}

TEST(AttributeRef, FilesAreSearchedInNameOrder) {
  struct Case {
    const char* name;
    Files files;
    std::string description;
    engine::DataType* type;
  };
  // Values are taken field by field, and the first file that has a field wins. In the second case
  // a/count.yaml gives uint but no description, so b/count.yaml adds "from b" while its bytes
  // comes too late to change the type.
  const Case cases[] = {
      // the folder common sorts before count.yaml and supplies the values
      {"sub-folder before top-level file",
       {{"attributes/common/count.yaml", "metadata:\n  name: count\n  description: common\n  type:\n    primitive: int64\n"},
        {"attributes/count.yaml", "metadata:\n  name: count\n  description: top\n  type:\n    primitive: bytes\n"}},
       "common", &expr::Int64},
      {"a later file fills what is still unknown",
       {{"attributes/a/count.yaml", "metadata:\n  name: count\n  type:\n    primitive: uint\n"},
        {"attributes/b/count.yaml", "metadata:\n  description: from b\n  type:\n    primitive: bytes\n"}},
       "from b", &expr::UInt},
      {"no type anywhere is a string", {{"attributes/count.yaml", "metadata:\n  name: count\n"}}, "", &expr::String},
      {"deeper folders are not searched",
       {{"attributes/a/b/count.yaml", "metadata:\n  name: count\n"},
        {"attributes/count.yaml", "metadata:\n  name: count\n  description: top\n"}},
       "top", &expr::String},
      {"keys of attribute files are case-insensitive",
       {{"attributes/count.yaml", "Metadata:\n  NAME: count\n  Type:\n    Primitive: float32\n"}}, "", &expr::Float32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files files = c.files;
    // Appended after the case's own files; the schema is the same in each case, so the attribute
    // files alone make the difference.
    files.push_back({"schemas/user.yaml", kUserRef});
    TempPackage pkg(Base(files));
    Read(pkg);
    const expr::Object* o = expr::AsObject(Root().Schema("user"));
    ASSERT_EQ(ChildNames(o), std::vector<std::string>{"count"});
    EXPECT_EQ(o->Attribute("count")->Description, c.description);
    // Primitive types are shared objects, so comparing addresses is enough to tell them apart.
    EXPECT_EQ(o->Attribute("count")->Type, c.type);
  }
}

// Four items cover the choices: a primitive and an array with required set get a Validation, a
// schema-typed item with required set gets none, and neither does one that says false. The value
// yes counts as true.
TEST(Schemas, RequiredOnlyOnPrimitivesAndArrays) {
  TempPackage pkg(Base({{"schemas/user.yaml",
                         "metadata:\n  name: user\n  attributes:\n"
                         "    - name: age\n      type:\n        primitive: int\n      required: yes\n"
                         "    - name: tags\n      type:\n        array: string\n      required: true\n"
                         "    - name: self\n      type:\n        schema: user\n      required: true\n"
                         "    - name: note\n      required: false\n"}}));
  Read(pkg);
  const expr::Object* o = expr::AsObject(Root().Schema("user"));
  ASSERT_EQ(ChildNames(o), (std::vector<std::string>{"age", "tags", "self", "note"}));
  ASSERT_NE(o->Attribute("age")->Validation, nullptr);
  // The required name sits on the attribute itself, as a list holding its own name, and not on the
  // schema that contains it; the last check of this test confirms the schema has no Validation.
  EXPECT_EQ(o->Attribute("age")->Validation->Required, std::vector<std::string>{"age"});
  ASSERT_NE(o->Attribute("tags")->Validation, nullptr);
  EXPECT_EQ(o->Attribute("self")->Validation, nullptr);
  // A schema naming itself resolves to the very same object, not to a copy.
  EXPECT_EQ(o->Attribute("self")->Type, Root().Schema("user"));
  EXPECT_EQ(o->Attribute("note")->Validation, nullptr);
  EXPECT_EQ(Root().Schema("user")->Attribute()->Validation, nullptr);
}

TEST(Schemas, CombinesAddAfterOwnAttributes) {
  TempPackage pkg(Base({
      {"schemas/base.yaml",
       "metadata:\n  name: base\n  attributes:\n    - name: id\n      type:\n        primitive: int\n"
       "    - name: created\n  combines:\n    - name: line\n"},
      {"schemas/line.yaml", "metadata:\n  name: line\n  attributes:\n    - name: qty\n"},
      {"schemas/order.yaml",
       "Metadata:\n  NAME: order\n  attributes:\n    - name: created\n    - name: total\n"
       "  combines:\n    - name: base\n    - name: part\n"},
      {"schemas/part.yaml", "metadata:\n  name: part\n  combines:\n    - name: line\n"},
  }));
  Read(pkg);
  const expr::Object* order = expr::AsObject(Root().Schema("order"));
  // created keeps its place and takes the attribute of base; line comes in
  // twice (through base and part) without error
  EXPECT_EQ(ChildNames(order), (std::vector<std::string>{"created", "total", "id", "qty"}));
  // The type comes along with a combined attribute; id is declared as int in base and nowhere
  // else.
  EXPECT_EQ(order->Attribute("id")->Type, &expr::Int);
  // Combined schemas are expanded themselves: base has its own id and created and gains qty from
  // line, and part, without attributes of its own, ends up with just qty.
  EXPECT_EQ(ChildNames(expr::AsObject(Root().Schema("base"))), (std::vector<std::string>{"id", "created", "qty"}));
  EXPECT_EQ(ChildNames(expr::AsObject(Root().Schema("part"))), std::vector<std::string>{"qty"});
}

TEST(Schemas, EntryNameAndFormats) {
  // user.json and user.yaml are two entries with one base name, and the JSON file is the one read
  // for both, so the name fromyaml must not turn up.
  TempPackage pkg(Base({{"schemas/user.yaml", "metadata:\n  name: fromyaml\n"},
                        {"schemas/user.json", "{\"metadata\": {\"name\": \"user\", \"description\": \"json\"}}"},
                        {"schemas/empty.yaml", "metadata:\n  name: empty\n  attributes:\n"}}));
  Read(pkg);
  std::vector<std::string> names;
  for (auto* s : Root().Schemas) names.push_back(s->Name());
  // empty.yaml, user.json and user.yaml in name order; both user entries
  // read user.json
  EXPECT_EQ(names, (std::vector<std::string>{"empty", "user", "user"}));
  // Looked up by position, because a lookup by the name user could not tell the two entries apart.
  EXPECT_EQ(Root().Schemas[1]->Attribute()->Description, "json");
  // An attributes key without a value reads as an object with no children, not as an error.
  EXPECT_TRUE(expr::AsObject(Root().Schema("empty"))->empty());
}

TEST(Schemas, StagingFilesOfAnInterruptedWriteAreNoEntries) {
  // What a killed design-file generation may leave beside the file it wrote.
  TempPackage pkg(Base({{"schemas/user.yaml", "metadata:\n  name: user\n"},
                        {"schemas/.quorvel-tmp-77-0badf00d-user.yaml", "metadata:\n  na"},
                        {"api/http/.quorvel-tmp-77-0badf00d-user.yaml", ""}}));
  Read(pkg);
  ASSERT_EQ(Root().Schemas.size(), 1u);
  EXPECT_EQ(Root().Schemas[0]->Name(), "user");
}

TEST(Schemas, NestingUpToTheBoundAndRecursionRead) {
  // Chains of schemas holding the next, or combining it, exactly at the
  // bound, a schema that holds itself, and two that hold each other all go
  // through every pass of a reading; a chain one level longer is refused.
  struct Case {
    const char* name;
    Files files;
    std::string error;  // "" when it reads
  };
  // SchemaChain(500) makes T0 to T499 and reads; SchemaChain(501) adds T500, the schema both
  // messages name. The two kinds of nesting are refused with different texts, so each has its own
  // pair of rows.
  const Case cases[] = {
      {"500 levels", SchemaChain(500, false), ""},
      {"501 levels", SchemaChain(501, false), "Schema:T0 Error:schema的嵌套超过了500层(从T0到T500)"},
      {"500 levels of combines", SchemaChain(500, true), ""},
      {"501 levels of combines", SchemaChain(501, true), "Schema:T0 Error:schema:T500的combines嵌套超过了500层"},
      {"self", {{"schemas/node.yaml", "metadata:\n  name: node\n  attributes:\n    - name: next\n"
                                      "      type:\n        schema: node\n"}}, ""},
      {"mutual", {{"schemas/a.yaml", "metadata:\n  name: a\n  attributes:\n    - name: b\n"
                                     "      type:\n        array: b\n"},
                  {"schemas/b.yaml", "metadata:\n  name: b\n  attributes:\n    - name: a\n"
                                     "      type:\n        schema: a\n"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempPackage pkg(Base(c.files));
    // Read is not used here: it stops at the readers, while the bound has to hold for the later
    // passes that RunDSL adds.
    SetUpEngine();
    pkg.Use();
    const auto st = engine::RunDSL();
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error().message;
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().message, c.error);
    }
  }
}

TEST(Services, FoldersMethodsAndNames) {
  // Folders under services are the entries. The docs folder inside user changes nothing, nomethods
  // yields no service because it has no methods folder, and the loose stray.yaml is passed over
  // although its content is no design.
  TempPackage pkg(Base({
      {"services/user/service.yaml", "metadata:\n  name: user\n  description: users\n"},
      {"services/user/methods/getUser.yaml", "metadata:\n  name: zz\n  type: query\n  description: \"\"\n"},
      {"services/user/methods/createUser.yaml",
       "metadata:\n  name: create\n  type: anything\n  description: d\n  result:\n    - name: id\n"},
      {"services/user/docs/", ""},
      {"services/nameless/methods/a.yaml", "metadata:\n  name: a\n  type: command\n  description: d\n"},
      {"services/nomethods/service.yaml", "metadata:\n  name: nomethods\n"},
      {"services/stray.yaml", "not read"},
  }));
  Read(pkg);
  ASSERT_EQ(Root().Services.size(), 2u);
  // Folder order puts nameless before user. A missing service.yaml is no error as long as there
  // are methods; the service just keeps an empty name.
  EXPECT_EQ(Root().Services[0]->Name, "");  // nameless: no service.yaml
  expr::ServiceExpr* user = Root().Services[1];
  EXPECT_EQ(user->Name, "user");
  EXPECT_EQ(user->Description, "users");
  ASSERT_EQ(user->Methods.size(), 2u);
  EXPECT_EQ(user->Methods[0]->Name, "create");  // file-name order
  EXPECT_EQ(user->Methods[1]->Name, "zz");
  // The reader keeps the type text as written and does not check it against a list.
  EXPECT_EQ(user->Methods[0]->Type, "anything");
  // Each method points back to the service object that owns it.
  EXPECT_EQ(user->Methods[0]->Service, user);
  EXPECT_EQ(ChildNames(expr::AsObject(user->Methods[0]->Result->Type)), std::vector<std::string>{"id"});
  // createUser.yaml gives a result but no payload; the payload is still there, as an object
  // without children, so callers need no null check.
  EXPECT_TRUE(expr::AsObject(user->Methods[0]->Payload->Type)->empty());
  EXPECT_EQ(user->Methods[1]->Result->Type, expr::Empty());
}

TEST(HttpApi, EndpointsRoutesParamsResponses) {
  // getUser is listed twice, to show that entries for one method are merged, and createUser gives
  // two verbs in one route map, to show which one wins.
  TempPackage pkg(Base({
      {"services/user/service.yaml", "metadata:\n  name: user\n"},
      {"services/user/methods/a.yaml", "metadata:\n  name: getUser\n  type: query\n  description: d\n"},
      {"services/user/methods/b.yaml", "metadata:\n  name: createUser\n  type: command\n  description: d\n"},
      {"api/http/accounts.yaml",
       "metadata:\n  service: user\n  path: /users\n  endpoints:\n"
       "    - method: getUser\n      route:\n        get: /{Id}\n"
       "      params:\n        - name: id:ident\n        - name: offset\n          type:\n            primitive: int\n"
       "    - method: getUser\n      route:\n        delete: /{Id}\n        GET: /ignored\n"
       "      responses:\n        - code: 201\n        - description: bare\n"
       "    - method: createUser\n      route:\n        put: /p\n        get: /g\n"
       "      body:\n        - name: x\n          required: true\n"},
  }));
  Read(pkg);
  expr::HTTPExpr* http = Root().API->HTTP;
  ASSERT_EQ(http->Services.size(), 1u);
  expr::HTTPServiceExpr* s = http->Services[0];
  // The HTTP service is named after its file, accounts, while the service key decides which
  // service it is tied to.
  EXPECT_EQ(s->HttpServiceName, "accounts");
  EXPECT_EQ(s->ServiceExpr, Root().Service("user"));
  EXPECT_EQ(s->Paths, std::vector<std::string>{"/users"});
  // Three endpoint entries give two endpoints, since both getUser entries end in one.
  ASSERT_EQ(s->HTTPEndpoints.size(), 2u);

  expr::HTTPEndpointExpr* get = s->Endpoint("getUser");
  // One route from each getUser entry, in file order. The upper-case GET key in the second entry
  // is not recognised, so that entry counts as DELETE and /ignored appears nowhere.
  ASSERT_EQ(get->Routes.size(), 2u);
  EXPECT_EQ(get->Routes[0]->Method, "GET");
  EXPECT_EQ(get->Routes[1]->Method, "DELETE");
  EXPECT_EQ(get->Routes[1]->Path, "/{Id}");
  ASSERT_NE(get->Params, nullptr);
  EXPECT_EQ(ChildNames(get->Params->Obj()), (std::vector<std::string>{"id", "offset"}));
  // In id:ident the part before the colon names the attribute and the part after it is the element
  // name.
  EXPECT_EQ(get->Params->ElemName("id"), "ident");
  EXPECT_EQ(get->Params->Obj()->Attribute("offset")->Type, &expr::Int);
  EXPECT_EQ(get->Body->Type, expr::Empty());
  ASSERT_EQ(get->Responses.size(), 2u);
  EXPECT_EQ(get->Responses[0]->StatusCode, 201);
  // A response without a code gets 200; the one before it keeps its explicit 201.
  EXPECT_EQ(get->Responses[1]->StatusCode, 200);
  EXPECT_EQ(get->Responses[1]->Description, "bare");
  EXPECT_EQ(get->Responses[1]->Parent, get);

  expr::HTTPEndpointExpr* create = s->Endpoint("createUser");
  // One route map makes one route, even when it holds several verbs.
  ASSERT_EQ(create->Routes.size(), 1u);
  EXPECT_EQ(create->Routes[0]->Method, "PUT");  // put is tested after get
  EXPECT_EQ(create->Routes[0]->Path, "/p");
  EXPECT_EQ(create->Body->Type, expr::Empty());
  EXPECT_EQ(create->Params, nullptr);  // body items enter the model nowhere
}

// Body items are checked only: an item whose type map names no type, or
// that holds a key no other item kind allows, is accepted and enters the
// model nowhere.
TEST(HttpApi, BodyItemsWithoutTypeOrWithOtherKeys) {
  struct Case {
    const char* why;
    const char* item;
  };
  // Each item would lack a type or carry an unexpected key. The capital P in Primitive matters:
  // the key is not recognised there, so that type map names no type either. The last row puts such
  // an item beside a properly typed one.
  const Case cases[] = {
      {"empty type map", "        - name: a\n          type: {}\n"},
      {"type map of other keys only", "        - name: a\n          type:\n            Primitive: int\n"},
      {"no type, required given", "        - name: a\n          type: {}\n          required: true\n"},
      {"a key no attribute item allows", "        - name: a\n          format: email\n"},
      {"both, beside a typed item",
       "        - name: a\n          type: {}\n          example: x\n        - name: b\n          type:\n"
       "            primitive: int\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempPackage pkg(Base({
        {"services/user/service.yaml", "metadata:\n  name: user\n"},
        {"services/user/methods/a.yaml", "metadata:\n  name: createUser\n  type: command\n  description: d\n"},
        {"api/http/user.yaml", std::string("metadata:\n  service: user\n  path: /users\n  endpoints:\n"
                                           "    - method: createUser\n      route:\n        post: /\n"
                                           "      body:\n") + c.item},
    }));
    // Stops the test when reading fails; otherwise the lookups below would run on a model without
    // the endpoint.
    ASSERT_NO_FATAL_FAILURE(Read(pkg));
    expr::HTTPEndpointExpr* create = Root().API->HTTP->Service("user")->Endpoint("createUser");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->Body->Type, expr::Empty());
    EXPECT_EQ(create->Params, nullptr);
    // The body must not leak into the method's payload either, which stays without children.
    EXPECT_TRUE(expr::AsObject(Root().Service("user")->Method("createUser")->Payload->Type)->empty());
  }
}

// The user folder has no service.yaml, so its service is called "", and the empty service key in
// the HTTP files finds it by that name.
TEST(HttpApi, RouteMapWithoutKnownKeys) {
  TempPackage pkg(Base({
      {"services/user/methods/a.yaml", "metadata:\n  name: getUser\n  type: query\n  description: d\n"},
      {"api/http/user.json", "{\"metadata\": {\"service\": \"\", \"path\": \"/u\", \"endpoints\": []}}"},
      {"api/http/user.yaml", "metadata:\n  service: nobody\n"},
      {"api/http/zz.yaml",
       "metadata:\n  service: \"\"\n  path: /z\n  endpoints:\n    - method: getUser\n      route:\n        GET: /x\n"},
  }));
  Read(pkg);
  expr::HTTPExpr* http = Root().API->HTTP;
  // Three files but two HTTP services: both user entries add to the one called user. Since
  // user.json is read in place of user.yaml, the service name nobody is never looked up.
  ASSERT_EQ(http->Services.size(), 2u);
  // user.json is read for both user entries
  EXPECT_EQ(http->Service("user")->Paths, (std::vector<std::string>{"/u", "/u"}));
  // Only an upper-case GET is given, which is no known key. The route is still added, with method
  // and path left empty, instead of being dropped or refused.
  expr::RouteExpr* r = http->Service("zz")->Endpoint("getUser")->Routes.at(0);
  EXPECT_EQ(r->Method, "");
  EXPECT_EQ(r->Path, "");
}

}  // namespace
}  // namespace quorvel::dsl::parser::testing

namespace quorvel::dsl::parser::testing {
namespace {

// Designs read from files never set the API-wide path; when one is set, a
// base path that repeats one of its wildcards is refused.
TEST(HttpApi, WildcardOfTheApiPathRepeated) {
  struct Case {
    const char* path;
    std::string want;  // "" for no error
  };
  // Against /api/{tenant}/{id}, the first path repeats id and is refused, and the second uses a
  // new name and passes. The third repeats id too, but its leading double slash makes it absolute.
  const Case cases[] = {
      {"/users/{id}", "重复的通配符 \"id\" 存在metadata.path字段"},
      {"/users/{other}", ""},
      {"//users/{id}", ""},  // absolute paths are not compared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TempPackage pkg(Base({{"services/user/methods/a.yaml", "metadata:\n  name: a\n  type: query\n  description: d\n"},
                          {"api/http/user.yaml", std::string("metadata:\n  service: \"\"\n  path: ") + c.path +
                                                     "\n  endpoints: []\n"}}));
    // This first reading has no API path set and must succeed, whatever the case; it also builds
    // the service that the second parse needs.
    Read(pkg);
    expr::Root().API->HTTP->Path = "/api/{tenant}/{id}";
    // Parsed again by a reader of its own and without a reset in between, because a reset model
    // would no longer hold the path set just above.
    const auto st = HttpApiParser().Parse();
    EXPECT_EQ(st.ok() ? "" : st.error().message, c.want);
  }
}

}  // namespace
}  // namespace quorvel::dsl::parser::testing
