/*
 * Checks how request and response body types are derived from a method's payload and result: how
 * they are named, which children stay in them, and when schemas are copied instead of shared. Most
 * tests build a design in a lambda handed to Read, which runs both engine passes, and then inspect
 * the endpoints that the lambda stored in captured pointers. Request bodies are found in e->Body,
 * while response bodies are asked for through DerivedBody(). The Empty() schema is one shared
 * object whose name can change, so several tests watch its SchemaName as well.
 */
#include "dsl/expr/http.h"

#include <functional>
#include <iterator>

#include "fixture.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

using testing::Att;
using testing::Names;
using testing::Obj;
using testing::ReadTest;
using testing::Schema;

// The helpers change the model directly, so they belong inside the lambda given to Read, where the
// engine's passes still see what they add.
class BodyTest : public ReadTest {
 protected:
  // One service "user" at /users; returns the endpoint of a new method.
  HTTPEndpointExpr* AddEndpoint(const std::string& method, Object* payload, DataType* result,
                                const std::string& verb, const std::string& path) {
    // Looked up before it is added, so that several calls in one Read give one service with
    // several methods.
    ServiceExpr* svc = Root().Service("Users");
    if (svc == nullptr) svc = Root().AddService("Users");
    MethodExpr* m = svc->AddMethod(method);
    // A null payload becomes an object without children, but a null result becomes Empty(). A test
    // that needs a payload of another kind has to replace it afterwards.
    m->Payload = Att(payload ? payload : Obj({}));
    m->Result = Att(result ? result : Empty());
    HTTPServiceExpr* hs = Root().API->HTTP->ServiceFor(svc, "user");
    // Added by the first call only. Each service path yields a full path for every route, so a
    // repeated "/users" would double them.
    if (hs->Paths.empty()) hs->Paths.push_back("/users");
    HTTPEndpointExpr* e = hs->EndpointFor(method, m);
    e->AddRoute(verb, path);
    return e;
  }

  // To be called while the design is read: an endpoint still without responses then gets a default
  // one.
  static void AddResponses(HTTPEndpointExpr* e, std::initializer_list<int> codes) {
    for (int code : codes) {
      auto* r = New<HTTPResponseExpr>();
      r->StatusCode = code;
      e->Responses.push_back(r);
    }
  }

  // Works for schemas and for plain types alike, giving for example "array" or "string" for the
  // latter.
  static std::string TypeName(const AttributeExpr* a) { return a->Type->Name(); }
};

// The first part sets the style. If it has an underscore, the parts are joined by underscores, and
// the later ones are lowered when it starts in lower case: create_user gives
// create_user_request_body, but Create_user gives Create_user_Request_Body. Otherwise the parts
// run together and the first letter is raised, as a whole character and not a byte, as é shows.
// Blanks and hyphens stay, and a single part comes back unchanged.
TEST_F(BodyTest, ConcatNamesTypes) {
  struct Case {
    std::vector<std::string> parts;
    std::string want;
  } cases[] = {
      {{"createUser", "Request", "Body"}, "CreateUserRequestBody"},
      {{"create_user", "Request", "Body"}, "create_user_request_body"},
      {{"Create_user", "Request", "Body"}, "Create_user_Request_Body"},
      {{"CreateUser", "Response", "Body"}, "CreateUserResponseBody"},
      {{"createUserNo Content", "Response", "Body"}, "CreateUserNo ContentResponseBody"},
      {{"get-user", "Request", "Body"}, "Get-UserRequestBody"},
      {{"user_Non-Authoritative Information", "Response", "Body"},
       "user_Non-Authoritative Information_response_body"},
      {{"éclair", "Request", "Body"}, "ÉclairRequestBody"},
      {{"用户", "Request", "Body"}, "用户RequestBody"},
      {{"only"}, "only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parts[0]);
    auto got = concat(c.parts);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, c.want);
  }
  // An empty first part is an error; the result must not be a bare "RequestBody", which endpoints
  // could not tell apart.
  EXPECT_FALSE(concat({"", "Request", "Body"}).ok());
}

// The payload object has no name, so its body is named after the method, while a schema nested in
// it is copied and gets the suffix on its own name. The last two checks guard that copy: renaming
// Address in place would change it for all its other users.
TEST_F(BodyTest, PayloadBecomesANewRequestBodySchema) {
  HTTPEndpointExpr* e = nullptr;
  SchemaExpr* address = nullptr;
  ASSERT_TRUE(Read([&] {
    address = Root().AddSchema("Address", Att(Obj({{"city", Att(&String)}})));
    e = AddEndpoint("createUser", Obj({{"name", Att(&String)}, {"age", Att(&Int)}, {"home", Att(address)}}),
                    nullptr, "POST", "/");
  }).ok());
  // The payload was a bare Object, so a successful cast shows that the body was wrapped in a
  // schema.
  auto* body = dynamic_cast<SchemaExpr*>(e->Body->Type);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->SchemaName, "CreateUserRequestBody");
  EXPECT_EQ(Names(AsObject(body)), (std::vector<std::string>{"name", "age", "home"}));
  EXPECT_EQ(TypeName(AsObject(body)->Attribute("home")), "AddressRequestBody");
  EXPECT_EQ(address->SchemaName, "Address");
  EXPECT_EQ(Root().Schema("Address"), address);
}

// The wildcard {Id} claims the payload child of that name, which leaves name and a. Both endpoints
// use Address and each needs its own copy: renaming adds to the current name, so a shared copy
// could end up as AddressRequestBodyRequestBody.
TEST_F(BodyTest, ParametersAndHeadersLeaveTheBody) {
  HTTPEndpointExpr *update = nullptr, *second = nullptr;
  SchemaExpr* address = nullptr;
  ASSERT_TRUE(Read([&] {
    address = Root().AddSchema("Address", Att(Obj({{"city", Att(&String)}})));
    update = AddEndpoint("updateUser", Obj({{"Id", Att(&String)}, {"name", Att(&String)}, {"a", Att(address)}}),
                         nullptr, "PUT", "/{Id}");
    second = AddEndpoint("moveUser", Obj({{"a", Att(address)}}), nullptr, "POST", "/move");
  }).ok());
  EXPECT_EQ(TypeName(update->Body), "UpdateUserRequestBody");
  EXPECT_EQ(Names(AsObject(update->Body->Type)), (std::vector<std::string>{"name", "a"}));
  AttributeExpr* a1 = AsObject(update->Body->Type)->Attribute("a");
  AttributeExpr* a2 = AsObject(second->Body->Type)->Attribute("a");
  EXPECT_EQ(TypeName(a1), "AddressRequestBody");
  EXPECT_EQ(TypeName(a2), "AddressRequestBody");
  EXPECT_NE(a1->Type, a2->Type);
  EXPECT_NE(a1->Type, address);
}

// Node reaches itself directly and through an array. Copying and renaming must remember what they
// have visited, or they would never end or would add the suffix once per path.
TEST_F(BodyTest, ARecursiveSchemaIsRenamedOnce) {
  HTTPEndpointExpr* e = nullptr;
  SchemaExpr* node = nullptr;
  ASSERT_TRUE(Read([&] {
    // Registered with an empty object first, because the children need the pointer to the schema
    // they belong to.
    node = Root().AddSchema("Node", Att(Obj({})));
    AsObject(node)->Set("next", Att(node));
    AsObject(node)->Set("kids", Att(New<Array>(Att(node))));
    e = AddEndpoint("addNode", Obj({{"node", Att(node)}}), nullptr, "POST", "/");
  }).ok());
  AttributeExpr* n = AsObject(e->Body->Type)->Attribute("node");
  EXPECT_EQ(TypeName(n), "NodeRequestBody");
  // The cycle has to close on the copy. A next still pointing at the declared Node would mix
  // renamed and original types.
  EXPECT_EQ(AsObject(n->Type)->Attribute("next")->Type, n->Type);
  EXPECT_EQ(node->SchemaName, "Node");
}

// A declared body of type Empty is renamed in place, not copied. Both endpoints write to the same
// schema, first ListUserRequestBody and then FindUserRequestBody, so the later name stands.
TEST_F(BodyTest, DeclaredParamsGiveTheRenamedSharedEmptyBody) {
  HTTPEndpointExpr *list = nullptr, *find = nullptr, *absentResult = nullptr;
  ASSERT_TRUE(Read([&] {
    list = AddEndpoint("listUser", Obj({{"offset", Att(&Int)}}), nullptr, "GET", "/");
    list->Params = NewMappedAttributeExpr(Att(Obj({{"offset", Att(&Int)}})));
    list->Body = Att(Empty());
    find = AddEndpoint("findUser", Obj({{"q", Att(&String)}}), nullptr, "GET", "/find");
    find->Params = NewMappedAttributeExpr(Att(Obj({{"q", Att(&String)}})));
    find->Body = Att(Empty());
    // Added last, yet the name stays that of findUser: with no payload children and no declared
    // body, an endpoint does not rename Empty.
    absentResult = AddEndpoint("pingUser", Obj({}), nullptr, "GET", "/ping");
  }).ok());
  EXPECT_EQ(list->Body->Type, Empty());
  EXPECT_EQ(find->Body->Type, Empty());
  EXPECT_EQ(Empty()->SchemaName, "FindUserRequestBody");
  EXPECT_EQ(absentResult->Responses[0]->DerivedBody()->Type, Empty());
  // The next reading restores the name, so one design's renaming does not leak into another.
  ASSERT_TRUE(Read([] {}).ok());
  EXPECT_EQ(Empty()->SchemaName, "Empty");
}

// The method name alone selects the underscore style, for the request and the response body alike.
TEST_F(BodyTest, SnakeCaseNames) {
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    e = AddEndpoint("create_user", Obj({{"name", Att(&String)}}), Obj({{"id", Att(&Int)}}), "POST", "/");
  }).ok());
  EXPECT_EQ(TypeName(e->Body), "create_user_request_body");
  EXPECT_EQ(TypeName(e->Responses[0]->DerivedBody()), "create_user_response_body");
}

// The reason phrase enters the name only when an endpoint has several responses that must be told
// apart: 201 alone gives CreateUserResponseBody, while 200 and 201 give CreateUserOKResponseBody
// and CreateUserCreatedResponseBody.
TEST_F(BodyTest, ResponseBodyNames) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    std::vector<std::string> want;
  } cases[] = {
      {"one default response", {}, {"CreateUserResponseBody"}},
      {"one declared response", {201}, {"CreateUserResponseBody"}},
      {"two responses", {200, 201}, {"CreateUserOKResponseBody", "CreateUserCreatedResponseBody"}},
      {"reason phrases with blanks", {200, 404, 204},
       {"CreateUserOKResponseBody", "CreateUserNot FoundResponseBody", "CreateUserNo ContentResponseBody"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HTTPEndpointExpr* e = nullptr;
    SchemaExpr* user = nullptr;
    ASSERT_TRUE(Read([&] {
      user = Root().AddSchema("User", Att(Obj({{"id", Att(&Int)}})));
      e = AddEndpoint("createUser", Obj({{"name", Att(&String)}}), Obj({{"user", Att(user)}}), "POST", "/");
      // One call per code, since a vector does not convert to the initializer_list that
      // AddResponses takes.
      for (int code : c.codes) AddResponses(e, {code});
    }).ok());
    std::vector<std::string> got;
    for (auto* r : e->Responses) got.push_back(TypeName(r->DerivedBody()));
    EXPECT_EQ(got, c.want);
    // The phrase goes into the outer name only. The nested copy gets the plain suffix even when
    // there are several responses.
    EXPECT_EQ(TypeName(AsObject(e->Responses[0]->DerivedBody()->Type)->Attribute("user")), "UserResponseBody");
    EXPECT_EQ(user->SchemaName, "User");
  }
}

TEST_F(BodyTest, ResultsWithoutItemsGiveEmpty) {
  HTTPEndpointExpr *noResult = nullptr, *emptyResult = nullptr;
  ASSERT_TRUE(Read([&] {
    noResult = AddEndpoint("a", Obj({}), nullptr, "GET", "/a");
    AddResponses(noResult, {200, 201});
    emptyResult = AddEndpoint("b", Obj({}), Obj({}), "GET", "/b");
  }).ok());
  for (auto* r : noResult->Responses) EXPECT_EQ(r->DerivedBody()->Type, Empty());
  // Checked after the bodies were read: taking Empty as a response body must not rename it to
  // something like AOKResponseBody.
  EXPECT_EQ(Empty()->SchemaName, "Empty");
  EXPECT_EQ(emptyResult->Responses[0]->DerivedBody()->Type, Empty());
}

// The first call of DerivedBody() settles the body and later calls return the same pointer, so
// callers may compare it.
TEST_F(BodyTest, AResponseBodyIsMadeOnceWhenFirstRead) {
  SchemaExpr* user = nullptr;
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    user = Root().AddSchema("User", Att(Obj({{"name", Att(&String)}})));
    e = AddEndpoint("getUser", Obj({}), Obj({{"user", Att(user)}, {"tags", Att(New<Array>(Att(user)))}}), "GET",
                    "/");
  }).ok());
  AttributeExpr* body = e->Responses[0]->DerivedBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(e->Responses[0]->DerivedBody(), body);
  EXPECT_EQ(TypeName(body), "GetUserResponseBody");
  Object* o = AsObject(body->Type);
  ASSERT_NE(o, nullptr);
  DataType* copied = o->Attribute("user")->Type;
  EXPECT_NE(copied, user);
  EXPECT_EQ(copied->Name(), "UserResponseBody");
  // User occurs twice in the result, but one body holds a single copy of it, so both places still
  // refer to the same type.
  EXPECT_EQ(AsArray(o->Attribute("tags")->Type)->ElemType->Type, copied);
  EXPECT_EQ(user->SchemaName, "User");
}

// TransientResponseBodies ties the bodies of one endpoint to a scope. When it ends the arena is
// back at its earlier size, and the next round derives the bodies again under the same names.
// Pointers got from that endpoint's DerivedBody() must not be used after the scope.
TEST_F(BodyTest, TransientResponseBodiesAreLetGoAndMadeAgain) {
  SchemaExpr* user = nullptr;
  HTTPEndpointExpr *get = nullptr, *list = nullptr;
  ASSERT_TRUE(Read([&] {
    user = Root().AddSchema("User", Att(Obj({{"name", Att(&String)}})));
    get = AddEndpoint("getUser", Obj({}), Obj({{"user", Att(user)}}), "GET", "/");
    AddResponses(get, {200, 404});
    list = AddEndpoint("listUser", Obj({}), Obj({{"users", Att(New<Array>(Att(user)))}}), "GET", "/all");
  }).ok());
  // Made before: it outlives the other endpoint's scope.
  AttributeExpr* kept = list->Responses[0]->DerivedBody();
  // Measured after kept was made, so that growth beyond it comes from the bodies of get.
  const size_t before = DesignArena().Size();
  for (int round = 0; round < 2; ++round) {
    TransientResponseBodies bodies(get);
    std::vector<std::string> names;
    for (HTTPResponseExpr* r : get->Responses) names.push_back(TypeName(r->DerivedBody()));
    EXPECT_EQ(names, (std::vector<std::string>{"GetUserOKResponseBody", "GetUserNot FoundResponseBody"}));
    EXPECT_EQ(TypeName(AsObject(get->Responses[1]->DerivedBody()->Type)->Attribute("user")), "UserResponseBody");
    // Shows that the scope really allocated something; without this the equality after the loop
    // could hold for no reason.
    EXPECT_GT(DesignArena().Size(), before);
  }
  EXPECT_EQ(DesignArena().Size(), before);
  EXPECT_EQ(list->Responses[0]->DerivedBody(), kept);
  EXPECT_EQ(TypeName(kept), "ListUserResponseBody");
  EXPECT_EQ(user->SchemaName, "User");
}

// The 200 and 404 responses carry the same fields, so they can share one copy of the result. The
// 201 response loses etag to its header and needs an object of its own.
TEST_F(BodyTest, ResponsesWithoutHeadersShareOneCopyOfTheResult) {
  SchemaExpr* user = nullptr;
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    user = Root().AddSchema("User", Att(Obj({{"name", Att(&String)}})));
    e = AddEndpoint("getUser", Obj({}), Obj({{"user", Att(user)}, {"etag", Att(&String)}}), "GET", "/");
    AddResponses(e, {200, 201, 404});
    // The 201 response sends the etag as a header, out of its body.
    e->Responses[1]->Headers = NewMappedAttributeExpr(Att(Obj({{"etag", Att(&String)}})));
  }).ok());
  // The second round starts after the first scope has let its bodies go, so a shared copy wrongly
  // remembered from it would show here.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TransientResponseBodies bodies(e);
    std::vector<AttributeExpr*> got;
    for (HTTPResponseExpr* r : e->Responses) got.push_back(r->DerivedBody());
    std::vector<std::string> names;
    for (AttributeExpr* b : got) names.push_back(TypeName(b));
    EXPECT_EQ(names, (std::vector<std::string>{"GetUserOKResponseBody", "GetUserCreatedResponseBody",
                                               "GetUserNot FoundResponseBody"}));
    Object* ok = AsObject(got[0]->Type);
    Object* created = AsObject(got[1]->Type);
    Object* notFound = AsObject(got[2]->Type);
    // The named schemas must be separate, as their names differ. AsObject reaches the object
    // beneath them, and that is the part they share.
    EXPECT_EQ(ok, notFound);
    EXPECT_NE(ok, created);
    EXPECT_EQ(Names(ok), (std::vector<std::string>{"user", "etag"}));
    EXPECT_EQ(Names(created), (std::vector<std::string>{"user"}));
    // Renamed once, however many responses take the copy.
    EXPECT_EQ(TypeName(notFound->Attribute("user")), "UserResponseBody");
    EXPECT_EQ(TypeName(created->Attribute("user")), "UserResponseBody");
  }
  EXPECT_EQ(user->SchemaName, "User");
}

// Copying a result that holds Empty renames Empty itself: that body is made
// while the design is read, so a later request body's name for Empty stands
// whenever the response body is read.
TEST_F(BodyTest, AResultHoldingEmptyRenamesItWhileTheDesignIsRead) {
  // Empty is reached as a child's type, as the base of a result schema, and through a child's
  // result schema. These are functions so that the objects are made while the design is read.
  const std::function<DataType*()> results[] = {
      [] { return Obj({{"nothing", Att(Empty())}}); },
      [] { return New<ResultSchemaExpr>(Empty()); },
      [] { return Obj({{"wrapped", Att(New<ResultSchemaExpr>(Empty()))}}); },
  };
  for (size_t i = 0; i < std::size(results); ++i) {
    SCOPED_TRACE(i);
    HTTPEndpointExpr *get = nullptr, *find = nullptr;
    ASSERT_TRUE(Read([&] {
      get = AddEndpoint("getUser", Obj({}), results[i](), "GET", "/");
      find = AddEndpoint("findUser", Obj({{"q", Att(&String)}}), nullptr, "GET", "/find");
      find->Params = NewMappedAttributeExpr(Att(Obj({{"q", Att(&String)}})));
      find->Body = Att(Empty());
    }).ok());
    EXPECT_EQ(Empty()->SchemaName, "FindUserRequestBody");
    ASSERT_NE(get->Responses[0]->DerivedBody(), nullptr);
    // If the call above had only now copied the result, Empty would have been renamed once more
    // and this second look would differ from the first.
    EXPECT_EQ(Empty()->SchemaName, "FindUserRequestBody");
  }
}

// Types that are not objects get no schema of their own, so no name is built from the method.
TEST_F(BodyTest, APrimitivePayloadTravelsAsItIs) {
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    e = AddEndpoint("setName", Obj({}), &String, "POST", "/");
    // AddEndpoint accepts only an Object as payload, so the array is put in afterwards, still
    // before the passes derive the body.
    e->MethodExpr->Payload->Type = New<Array>(Att(&String));
  }).ok());
  EXPECT_EQ(TypeName(e->Body), "array");
  EXPECT_EQ(TypeName(e->Responses[0]->DerivedBody()), "string");
}

// Children marked as user name or password in their Meta are left out of the body although no
// route or header claims them.
TEST_F(BodyTest, SecurityFieldsNeverTravelInTheBody) {
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    AttributeExpr* user = Att(&String);
    user->Meta = New<MetaExpr>(MetaExpr{{"security:username", {}}});
    AttributeExpr* pass = Att(&String);
    pass->Meta = New<MetaExpr>(MetaExpr{{"security:password", {}}});
    e = AddEndpoint("login", Obj({{"user", user}, {"pass", pass}, {"remember", Att(&Boolean)}}), nullptr, "POST",
                    "/");
  }).ok());
  EXPECT_EQ(Names(AsObject(e->Body->Type)), (std::vector<std::string>{"remember"}));
}

// The failure has to come out of Read itself and not wait for a call of DerivedBody(). In the
// second case the payload has no children, so no request name is needed and only the response can
// cause it.
TEST_F(BodyTest, AnEmptyMethodNameFailsTheReading) {
  // Through the request body, or through the response body alone.
  struct Case {
    const char* what;
    bool payload;
    bool result;
  } cases[] = {{"a payload", true, false}, {"a result", false, true}, {"both", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    base::Status st = Read([&] {
      AddEndpoint("", c.payload ? Obj({{"a", Att(&String)}}) : Obj({}),
                  c.result ? Obj({{"b", Att(&String)}}) : nullptr, "POST", "/");
    });
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().message.find("方法名为空, 无法生成HTTP请求或响应的类型名"), std::string::npos)
        << st.error().message;
    // The next reading starts clean.
    EXPECT_TRUE(Read([] {}).ok());
  }
}

// A schema at the top takes the new name, and schemas nested in it get the suffix. For an array
// the name is ignored and only the element schema changes; a primitive stays as it is.
TEST_F(BodyTest, RenameTypeAndAppendSuffix) {
  SchemaExpr* inner = Schema("Inner", Obj({}));
  SchemaExpr* outer = Schema("Outer", Obj({{"i", Att(inner)}, {"m", Att(New<Map>(Att(&String), Att(inner)))}}));
  AttributeExpr* a = Att(outer);
  renameType(a, "Renamed", "Body");
  EXPECT_EQ(outer->SchemaName, "Renamed");
  // Inner is reached as a child and as the map's value, yet the suffix is added once, not as
  // InnerBodyBody.
  EXPECT_EQ(inner->SchemaName, "InnerBody");
  AttributeExpr* arr = Att(New<Array>(Att(inner)));
  renameType(arr, "ignored", "X");
  // Renaming works in place on the current name, so a second call gives InnerBodyX and not InnerX.
  EXPECT_EQ(inner->SchemaName, "InnerBodyX");
  AttributeExpr* prim = Att(&String);
  renameType(prim, "ignored", "X");
  EXPECT_EQ(prim->Type, &String);
}

}  // namespace
}  // namespace quorvel::dsl::expr
