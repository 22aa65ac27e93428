/*
 * Exercises the HTTP records of the model: wildcards and full paths, parent and child services,
 * the split of parameters into path and query, default responses, errors and lookups. Tests of
 * paths and lookups work directly on the records of a freshly reset root. The others build a
 * design inside Read and then check what both engine passes added or changed, through pointers
 * captured while building.
 */
#include "dsl/expr/http.h"

#include <functional>

#include "fixture.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

using testing::Att;
using testing::Names;
using testing::Obj;
using testing::ReadTest;
using testing::Schema;

// The helpers build a design in steps: a method on a service, the HTTP service with its path, then
// the endpoint with its route. Endpoint comes last because it takes its name from the method.
class HttpTest : public ReadTest {
 protected:
  // A null payload becomes an object without children, not Empty(). The two are not the same: the
  // default response is 200 for the former and 204 for the latter.
  static MethodExpr* Method(ServiceExpr* svc, const std::string& name, Object* payload, Object* result) {
    MethodExpr* m = svc->AddMethod(name);
    m->Payload = Att(payload ? payload : Obj({}));
    // The cast gives both branches of the conditional one common pointer type.
    m->Result = Att(result ? static_cast<DataType*>(result) : Empty());
    return m;
  }

  // Appends the path on every call, so binding the same name twice would leave the service with
  // two paths and its routes with twice the full paths.
  static HTTPServiceExpr* Bind(ServiceExpr* svc, const std::string& name, const std::string& path) {
    HTTPServiceExpr* hs = Root().API->HTTP->ServiceFor(svc, name);
    hs->Paths.push_back(path);
    return hs;
  }

  static HTTPEndpointExpr* Endpoint(HTTPServiceExpr* hs, MethodExpr* m, const std::string& verb,
                                    const std::string& path) {
    HTTPEndpointExpr* e = hs->EndpointFor(m->Name, m);
    e->AddRoute(verb, path);
    return e;
  }

  // Replaces the parameters as a whole, so validation or other details must be set on e->Params
  // afterwards. A child written "q:Query" is the attribute q with the element name Query. The body
  // is declared as Empty, so the payload does not supply it.
  static void SetParams(HTTPEndpointExpr* e, Object* params) {
    e->Params = NewMappedAttributeExpr(Att(params));
    e->Body = Att(Empty());
  }

  static std::string BodyName(const AttributeExpr* body) { return body->Type->Name(); }
};

// A wildcard has to start right after a slash, so "/a{b}" has none, and a hyphen in the braces
// rules it out too. The star of {*rest} is not part of the name. Names come in path order with
// duplicates kept, as the two id entries show.
TEST_F(HttpTest, ExtractWildcards) {
  struct Case {
    std::string path;
    std::vector<std::string> want;
  } cases[] = {
      {"/users/{id}/items/{*rest}/{id}", {"id", "rest", "id"}},
      {"/files/{*path}", {"path"}},
      {"/a{b}", {}},
      {"/{x-y}", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractHTTPWildcards(c.path), c.want);
  }
}

// API path, service path and route are joined and tidied, with one result per service path: "/api"
// with "/users" and "/people" turns "/{id}" into two paths. A leading double slash makes a path
// absolute and drops what comes before it, so "//health" gives "/health". Joining drops a trailing
// slash, while an absolute service path keeps its own.
TEST_F(HttpTest, FullPathsOfServicesAndRoutes) {
  struct Case {
    const char* what;
    std::string rootPath;
    std::vector<std::string> servicePaths;
    std::string route;
    std::vector<std::string> wantService, wantRoute;
  } cases[] = {
      {"root route", "", {"/users"}, "/", {"/users"}, {"/users"}},
      {"wildcard", "", {"/users"}, "/{Id}", {"/users"}, {"/users/{Id}"}},
      {"absolute route", "", {"/users"}, "//health", {"/users"}, {"/health"}},
      {"trailing slash dropped by joining", "", {"/v1/users/"}, "/", {"/v1/users"}, {"/v1/users"}},
      {"absolute service path keeps it", "", {"//v1/users/"}, "/x/", {"/v1/users/"}, {"/v1/users/x"}},
      {"slash and slash", "", {"/"}, "/", {"/"}, {"/"}},
      {"no paths use the API path", "/api", {}, "/x", {"/api"}, {"/api/x"}},
      {"API path prefixes", "/api", {"/users", "/people"}, "/{id}", {"/api/users", "/api/people"},
       {"/api/users/{id}", "/api/people/{id}"}},
      {"dots resolved", "", {"/a/../b"}, "./c", {"/b"}, {"/b/c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a reset root, or ServiceFor would hand back the "user" service of the case
    // before.
    Root().ResetRoot();
    Root().API->HTTP->Path = c.rootPath;
    auto* hs = Root().API->HTTP->ServiceFor(nullptr, "user");
    hs->Paths = c.servicePaths;
    auto* e = New<HTTPEndpointExpr>();
    // The endpoint is made by hand, so its link to the service must be set before the route is
    // asked for its full paths.
    e->Service = hs;
    RouteExpr* r = e->AddRoute("GET", c.route);
    EXPECT_EQ(hs->FullPaths(), c.wantService);
    EXPECT_EQ(r->FullPaths(), c.wantRoute);
  }
}

// A child's paths continue the route of the parent's canonical endpoint, which is "show" unless
// another is named: "/users/{userId}" and "/items" give "/users/{userId}/items".
TEST_F(HttpTest, ChildServicesArePrefixedByTheParentsCanonicalRoute) {
  ServiceExpr* users = Root().AddService("Users");
  HTTPServiceExpr* parent = Bind(users, "user", "/users");
  Endpoint(parent, Method(users, "show", Obj({{"userId", Att(&Int)}}), nullptr), "GET", "/{userId}");
  HTTPServiceExpr* child = Bind(users, "item", "/items");
  child->ParentName = "user";
  EXPECT_EQ(child->Parent(), parent);
  EXPECT_EQ(child->FullPaths(), (std::vector<std::string>{"/users/{userId}/items"}));
  child->CanonicalEndpointName = "missing";
  child->ParentName = "user";
  // With no such endpoint in the parent there is no route to continue, and the child has no paths
  // at all; this is not reported as an error here.
  parent->CanonicalEndpointName = "missing";
  EXPECT_TRUE(child->FullPaths().empty());
}

// Each service names the other as its parent, so an unguarded walk upwards would recurse until the
// stack runs out.
TEST_F(HttpTest, ParentCyclesAreAnInternalErrorNotACrash) {
  ServiceExpr* users = Root().AddService("Users");
  HTTPServiceExpr* a = Bind(users, "a", "/a");
  HTTPServiceExpr* b = Bind(users, "b", "/b");
  a->ParentName = "b";
  b->ParentName = "a";
  Endpoint(a, Method(users, "show", Obj({}), nullptr), "GET", "/x");
  // The other service needs a "show" endpoint too. Without one the walk would end there with an
  // empty list, before the cycle closes.
  b->HTTPEndpoints.push_back(a->HTTPEndpoints[0]);
  EXPECT_THROW(a->FullPaths(), base::InternalError);
  // Afterwards the walk works normally again.
  a->ParentName.clear();
  // A mark left behind by the walk that threw would make this call fail as well.
  EXPECT_EQ(a->FullPaths(), (std::vector<std::string>{"/a"}));
}

// The child's route has no wildcard of its own, but its full path "/users/{userId}/items" does, so
// userId must become a parameter of the child endpoint and a child of its method's payload.
TEST_F(HttpTest, ChildEndpointsInheritTheParentsPathParameters) {
  MethodExpr* list = nullptr;
  ASSERT_TRUE(Read([&] {
    ServiceExpr* users = Root().AddService("Users");
    HTTPServiceExpr* parent = Bind(users, "user", "/users");
    Endpoint(parent, Method(users, "show", Obj({{"userId", Att(&Int, "the user")}}), nullptr), "GET",
             "/{userId}");
    // Read first, so the walk has to put the parent ahead of it.
    ServiceExpr* items = Root().AddService("Items");
    // Made by hand so that it can be inserted at the front of the list.
    HTTPServiceExpr* child = New<HTTPServiceExpr>();
    child->HttpServiceName = "item";
    child->ServiceExpr = items;
    child->Paths = {"/items"};
    child->ParentName = "user";
    Root().API->HTTP->Services.insert(Root().API->HTTP->Services.begin(), child);
    list = Method(items, "list", Obj({}), nullptr);
    // Method turns a null payload into a plain object, so Empty has to be set explicitly for this
    // case.
    list->Payload->Type = Empty();
    Endpoint(child, list, "GET", "/");
  }).ok());
  // The reading has moved the parent to the front, so its parameters are ready when the child
  // takes them over.
  EXPECT_EQ(Root().API->HTTP->Services[0]->HttpServiceName, "user");
  HTTPEndpointExpr* e = Root().API->HTTP->Service("item")->Endpoint("list");
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e->Params->Find("userId"), nullptr);
  // The payload of type Empty got an object of its own for the parameter.
  ASSERT_NE(list->Payload->Type, Empty());
  EXPECT_NE(AsObject(list->Payload->Type)->Attribute("userId"), nullptr);
  // Empty is shared, so adding userId to it in place would have given the parameter to all its
  // other users.
  EXPECT_TRUE(AsObject(Empty()->Attribute()->Type)->empty());
  auto pp = e->PathParams();
  ASSERT_TRUE(pp.ok());
  EXPECT_EQ(Names((*pp)->Obj()), (std::vector<std::string>{"userId"}));
  // The type comes from the parent's payload. A wildcard without any matching attribute would have
  // become a String.
  EXPECT_EQ((*pp)->Obj()->Attribute("userId")->Type, &Int);
}

// Neither the payload nor the endpoint declares Id, and the reading makes up a String attribute
// for it. As it stands in the route it counts as a path parameter and must not show up among the
// query parameters.
TEST_F(HttpTest, RouteWildcardsBecomeStringParameters) {
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    ServiceExpr* users = Root().AddService("Users");
    HTTPServiceExpr* hs = Bind(users, "user", "/users");
    e = Endpoint(hs, Method(users, "get", Obj({}), nullptr), "GET", "/{Id}");
  }).ok());
  ASSERT_NE(e->Params, nullptr);
  AttributeExpr* id = e->Params->Find("Id");
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->Type, &String);
  auto pp = e->PathParams();
  ASSERT_TRUE(pp.ok());
  EXPECT_EQ(Names((*pp)->Obj()), (std::vector<std::string>{"Id"}));
  EXPECT_TRUE(e->QueryParams()->IsEmpty());
}

// The route has no wildcard, so both declared parameters go to the query, in the order of their
// declaration.
TEST_F(HttpTest, DeclaredParametersOnARootRouteAreQueryParameters) {
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    ServiceExpr* users = Root().AddService("Users");
    HTTPServiceExpr* hs = Bind(users, "user", "/users");
    e = Endpoint(hs, Method(users, "list", Obj({{"offset", Att(&Int, "skip")}}), nullptr), "GET", "/");
    // The offset is given as String on purpose, unlike the payload's Int, so that the checks can
    // tell which side wins. The limit has no counterpart in the payload.
    SetParams(e, Obj({{"offset", Att(&String)}, {"limit", Att(&Int)}}));
  }).ok());
  MappedAttributeExpr* q = e->QueryParams();
  EXPECT_EQ(Names(q->Obj()), (std::vector<std::string>{"offset", "limit"}));
  auto pp = e->PathParams();
  ASSERT_TRUE(pp.ok());
  EXPECT_TRUE((*pp)->IsEmpty());
  // The parameter named like a payload child took the child's type and text.
  AttributeExpr* offset = e->Params->Find("offset");
  EXPECT_EQ(offset->Type, &Int);
  EXPECT_EQ(offset->Description, "skip");
}

// Required names are kept in one list on the parent attribute, not on the children. Splitting the
// parameters has to split that list too: id goes with the path part and q with the query part.
TEST_F(HttpTest, RequiredParametersComeFromTheParentList) {
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    ServiceExpr* users = Root().AddService("Users");
    HTTPServiceExpr* hs = Bind(users, "user", "/users");
    e = Endpoint(hs, Method(users, "get", Obj({}), nullptr), "GET", "/{id}");
    SetParams(e, Obj({{"id", Att(&String)}, {"q:Query", Att(&String)}}));
    // Comes after SetParams, which would otherwise replace the attribute that holds this list.
    e->Params->AttributeExpr->Validation = New<ValidationExpr>();
    e->Params->AttributeExpr->Validation->AddRequired(std::vector<std::string>{"id", "q"});
  }).ok());
  auto pp = e->PathParams();
  ASSERT_TRUE(pp.ok());
  EXPECT_TRUE((*pp)->IsRequired("id"));
  MappedAttributeExpr* q = e->QueryParams();
  EXPECT_EQ(Names(q->Obj()), (std::vector<std::string>{"q"}));
  // The lookup goes by the attribute name q and yields the element name; the required list uses
  // the attribute name as well.
  EXPECT_EQ(q->ElemName("q"), "Query");
  EXPECT_TRUE(q->IsRequired("q"));
}

// The attribute is called id but its element name is ID, while the route says {id}. Read accepts
// the design, and the mismatch comes out only when PathParams() is called, so its result has to be
// tested before use.
TEST_F(HttpTest, AWildcardWhoseParameterHasAnElementNameIsAnError) {
  HTTPEndpointExpr* e = nullptr;
  ASSERT_TRUE(Read([&] {
    ServiceExpr* users = Root().AddService("Users");
    HTTPServiceExpr* hs = Bind(users, "user", "/users");
    e = Endpoint(hs, Method(users, "get", Obj({}), nullptr), "GET", "/{id}");
    SetParams(e, Obj({{"id:ID", Att(&String)}}));
  }).ok());
  auto pp = e->PathParams();
  ASSERT_FALSE(pp.ok());
  // The generators pass this message on to the user as it is.
  EXPECT_EQ(pp.error().message, "service \"user\" HTTP endpoint \"get\"的路由参数id没有对应的参数属性");
}

// An endpoint without responses gets a single one, chosen by the payload: all three methods have
// an Empty result, yet the object without children gives 200 and the Empty payload gives 204.
// Declared responses are kept in order and no default is added to them.
TEST_F(HttpTest, DefaultResponses) {
  HTTPEndpointExpr *plain = nullptr, *emptyPayload = nullptr, *declared = nullptr;
  ASSERT_TRUE(Read([&] {
    ServiceExpr* users = Root().AddService("Users");
    HTTPServiceExpr* hs = Bind(users, "user", "/users");
    plain = Endpoint(hs, Method(users, "a", Obj({}), nullptr), "GET", "/a");
    MethodExpr* b = Method(users, "b", Obj({}), nullptr);
    b->Payload->Type = Empty();
    emptyPayload = Endpoint(hs, b, "GET", "/b");
    declared = Endpoint(hs, Method(users, "c", Obj({}), nullptr), "GET", "/c");
    for (int code : {201, 404}) {
      auto* r = New<HTTPResponseExpr>();
      r->StatusCode = code;
      declared->Responses.push_back(r);
    }
  }).ok());
  ASSERT_EQ(plain->Responses.size(), 1u);
  EXPECT_EQ(plain->Responses[0]->StatusCode, 200);
  EXPECT_EQ(plain->Responses[0]->Description, "");
  EXPECT_EQ(plain->Responses[0]->Parent, plain);
  // Headers is set although none were declared.
  ASSERT_NE(plain->Responses[0]->Headers, nullptr);
  ASSERT_EQ(emptyPayload->Responses.size(), 1u);
  EXPECT_EQ(emptyPayload->Responses[0]->StatusCode, 204);
  ASSERT_EQ(declared->Responses.size(), 2u);
  EXPECT_EQ(declared->Responses[0]->StatusCode, 201);
  EXPECT_EQ(declared->Responses[1]->StatusCode, 404);
}

// An endpoint's name contains that of its service, and the names of routes and responses contain
// that of their endpoint, so a change to one wording shows in the others.
TEST_F(HttpTest, DisplayNamesAndMediaTypes) {
  HTTPEndpointExpr* e = nullptr;
  HTTPServiceExpr* hs = nullptr;
  ASSERT_TRUE(Read([&] {
    ServiceExpr* users = Root().AddService("Users");
    hs = Bind(users, "user", "/users");
    e = Endpoint(hs, Method(users, "createUser", Obj({}), nullptr), "POST", "/");
  }).ok());
  EXPECT_EQ(Root().API->HTTP->ExprName(), "API HTTP");
  EXPECT_EQ(hs->ExprName(), "service \"user\"");
  EXPECT_EQ(e->ExprName(), "service \"user\" HTTP endpoint \"createUser\"");
  EXPECT_EQ(e->Routes[0]->ExprName(), "route POST \"/\" of service \"user\" HTTP endpoint \"createUser\"");
  EXPECT_EQ(e->Responses[0]->ExprName(), "HTTP response of service \"user\" HTTP endpoint \"createUser\"");
  // Records standing alone, without a name or a service, must still give a usable text and not
  // follow a null pointer.
  EXPECT_EQ(New<HTTPServiceExpr>()->ExprName(), "unnamed service");
  EXPECT_EQ(New<HTTPEndpointExpr>()->ExprName(), "unnamed HTTP endpoint");
  // The design names no media types, so these are the defaults filled in by the reading.
  EXPECT_EQ(Root().API->HTTP->Consumes, (std::vector<std::string>{"application/json", "application/xml"}));
  EXPECT_EQ(Root().API->HTTP->Produces, (std::vector<std::string>{"application/json", "application/xml"}));
  EXPECT_EQ(hs->Description(), "");
  EXPECT_EQ(e->Name(), "createUser");
}

// ServiceFor and EndpointFor return the record of that name or add one. On a repeated call the
// first argument or the method may be null, and the existing link is left as it was. Service()
// only looks and gives null for an unknown name.
TEST_F(HttpTest, LookupsOfTheHttpRecords) {
  ServiceExpr* users = Root().AddService("Users");
  HTTPExpr* http = Root().API->HTTP;
  HTTPServiceExpr* hs = http->ServiceFor(users, "user");
  EXPECT_EQ(http->ServiceFor(nullptr, "user"), hs);
  EXPECT_EQ(hs->ServiceExpr, users);
  EXPECT_EQ(http->Service("none"), nullptr);
  MethodExpr* show = users->AddMethod("show");
  HTTPEndpointExpr* e = hs->EndpointFor("show", show);
  EXPECT_EQ(hs->EndpointFor("show", nullptr), e);
  EXPECT_EQ(e->Service, hs);
  EXPECT_EQ(hs->CanonicalEndpoint(), e);
  hs->CanonicalEndpointName = "other";
  EXPECT_EQ(hs->CanonicalEndpoint(), nullptr);
  EXPECT_EQ(hs->Parent(), nullptr);
  // True as long as no route is relative, which includes having no routes: "//x" leaves it true
  // and "/" turns it false.
  EXPECT_TRUE(e->HasAbsoluteRoutes());
  e->AddRoute("GET", "//x");
  EXPECT_TRUE(e->HasAbsoluteRoutes());
  e->AddRoute("GET", "/");
  EXPECT_FALSE(e->HasAbsoluteRoutes());
  // Called directly, since no design is read here. A service without paths gets "/".
  hs->Finalize();
  EXPECT_EQ(hs->Paths, (std::vector<std::string>{"/"}));
}

// Finalize decides which body children are required by asking the source attribute. An object
// answers from its own required list, a source of another kind makes all children required, and
// Empty makes none.
TEST_F(HttpTest, ResponseFinalizeMarksRequiredBodyChildren) {
  struct Case {
    const char* what;
    std::function<AttributeExpr*()> source;
    std::vector<std::string> want;
  } cases[] = {
      {"object source asks the parent list",
       [] {
         AttributeExpr* s = Att(Obj({{"a", Att(&String)}, {"b", Att(&String)}}));
         s->Validation = New<ValidationExpr>();
         s->Validation->AddRequired("a");
         return s;
       },
       {"a"}},
      {"non-object source makes every child required", [] { return Att(&String); }, {"a", "b"}},
      {"empty source requires nothing", [] { return Att(Empty()); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* e = New<HTTPEndpointExpr>();
    auto* r = New<HTTPResponseExpr>();
    // The first child has the element name A, but the source is asked about a, and a is what lands
    // in the required list.
    r->Body = Att(Obj({{"a:A", Att(&String)}, {"b", Att(&String)}}));
    // No reading takes place, so the test runs Prepare and Finalize itself, in this order.
    r->Prepare();
    AttributeExpr* src = c.source();
    // Gives the source a Meta of its own, so that the pointer comparison at the end is not just
    // null against null.
    src->Meta = New<MetaExpr>();
    r->Finalize(e, src);
    EXPECT_EQ(r->Parent, e);
    // The body may have no Validation when nothing is required; that counts as an empty list.
    EXPECT_EQ(r->Body->Validation ? r->Body->Validation->Required : std::vector<std::string>{}, c.want);
    EXPECT_EQ(r->Body->Meta, src->Meta);
  }
}

// The endpoint declares no HTTP errors itself. It receives the one of its service first and then
// the one of the API.
TEST_F(HttpTest, ServiceAndApiErrorsReachTheEndpoints) {
  HTTPEndpointExpr* e = nullptr;
  ErrorExpr* notFound = nullptr;
  ASSERT_TRUE(Read([&] {
    notFound = New<ErrorExpr>("not_found", Att(Obj({{"msg", Att(&String)}})));
    auto* conflict = New<ErrorExpr>("conflict", Att(&String));
    Root().Errors.push_back(notFound);
    Root().Errors.push_back(conflict);
    ServiceExpr* users = Root().AddService("Users");
    HTTPServiceExpr* hs = Bind(users, "user", "/users");
    auto* svcErr = New<HTTPErrorExpr>();
    // Only the name is given here. The reading finds the ErrorExpr of that name, which for this
    // one exists in Root().Errors alone.
    svcErr->Name = "not_found";
    svcErr->Response = New<HTTPResponseExpr>();
    svcErr->Response->StatusCode = 404;
    svcErr->Response->Parent = hs;
    hs->HTTPErrors.push_back(svcErr);
    auto* apiErr = New<HTTPErrorExpr>();
    apiErr->Name = "conflict";
    apiErr->Response = New<HTTPResponseExpr>();
    apiErr->Response->StatusCode = 409;
    apiErr->Response->Parent = &Root();
    Root().API->HTTP->Errors.push_back(apiErr);
    MethodExpr* m = Method(users, "createUser", Obj({{"name", Att(&String)}}), nullptr);
    m->Errors.push_back(conflict);
    e = Endpoint(hs, m, "POST", "/");
  }).ok());
  ASSERT_EQ(e->HTTPErrors.size(), 2u);
  EXPECT_EQ(e->HTTPErrors[0]->Name, "not_found");
  EXPECT_EQ(e->HTTPErrors[0]->ErrorExpr, notFound);
  EXPECT_EQ(e->HTTPErrors[0]->Response->Parent, e);
  // An object type gets a named body schema. Method and error name are joined by an underscore,
  // which brings in the underscore style and lowers the suffix. The String of conflict needs no
  // schema and stays as it is.
  EXPECT_EQ(e->HTTPErrors[0]->Response->Body->Type->Name(), "createUser_not_found_response_body");
  EXPECT_EQ(e->HTTPErrors[1]->Name, "conflict");
  EXPECT_EQ(e->HTTPErrors[1]->Response->Body->Type, &String);
  // The endpoint holds its own copy of the response. Parent and Body differ per endpoint, so with
  // a shared response the endpoints would overwrite each other's.
  EXPECT_NE(e->HTTPErrors[0]->Response, Root().API->HTTP->Service("user")->HTTPErrors[0]->Response);
}

// Codes without a phrase, such as 299 and 0, give an empty text and no error. The phrases go into
// response body names unchanged, blanks included.
TEST_F(HttpTest, StatusTexts) {
  struct Case {
    int code;
    std::string want;
  } cases[] = {{200, "OK"}, {201, "Created"}, {204, "No Content"}, {404, "Not Found"},
               {418, "I'm a teapot"}, {511, "Network Authentication Required"}, {299, ""}, {0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(StatusText(c.code), c.want);
  }
}

}  // namespace
}  // namespace quorvel::dsl::expr
