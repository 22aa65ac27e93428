// The document of designs built in code: the whole YAML text of one design
// against a reviewed file, the edge cases of paths, operations, parameters
// and key order, and the written text read back by go-yaml v2.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "model_fixture.h"
#include "platform/yaml/emit.h"
#include "platform/yaml/parse.h"
#include "support/files.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::pellion::codegen::openapi::testing {

namespace yaml = ::quorvel::platform::yaml;

namespace {

const std::string kGolden = std::string(QUORVEL_SOURCE_DIR) + "/tests/pellion/codegen/openapi/testdata/users.yaml";

using ::quorvel::testing::ReadFile;

// Users: a self-referring schema, an endpoint with two routes, a query
// endpoint with every simple type, a body, response headers, an API error,
// and one operation extension.
void UsersDesign() {
  RootExpr& root = Root();
  root.Project->Name = "demo";
  root.Project->Description = "Users of the demo";
  root.Project->Version = "1.0";
  root.Project->Contact = New<ContactExpr>();
  root.Project->Contact->Name = "Team";
  root.Project->Contact->Email = "team@example.com";
  root.API->HTTP->Path = "/api";

  Object* userObj = Obj({
      {"id", Req(Att(&Int, "identifier"), "id")},
      {"name", Att(&String, "full name")},
      {"age", Att(&Int32)},
      {"tags", Att(New<Array>(Att(&String)))},
      {"createdAt", Att(&Time)},
  });
  SchemaExpr* user = root.AddSchema("User", Att(userObj));
  // The schema can refer to itself only once it exists, so this property is added afterwards, to
  // the object that was already handed to AddSchema.
  userObj->Set("best", Att(user, "best friend"));

  ServiceExpr* svc = root.AddService("user");
  HTTPServiceExpr* hs = Bind(svc, "user", "/users");

  MethodExpr* get = Method(svc, "getUser", Obj({{"Id", Req(Att(&Int, "user id"), "Id")}}), user, "Reads one user");
  HTTPEndpointExpr* ge = Endpoint(hs, get, "GET", "/{Id}");
  // The second route gives the same endpoint another path, so one method appears in the document
  // under both /users/{Id} and /users/by-id/{Id}.
  ge->AddRoute("GET", "/by-id/{Id}");
  Params(ge, {"Id"});
  Response(ge, 200);
  Response(ge, 404);

  // The array of Int becomes the one parameter with an item type and a collection format, which
  // ParameterTypeMapping checks by name.
  auto* ids = New<Array>(Att(&Int));
  MethodExpr* search = Method(svc, "search",
                              Obj({{"q", Att(&String, "query text")},
                                   {"limit", Att(&Int32)},
                                   {"ids", Att(ids)},
                                   {"at", Att(&Time)},
                                   {"flag", Att(&Boolean)},
                                   {"score", Att(&Float64)},
                                   {"raw", Att(&Bytes)},
                                   {"n", Att(&UInt)},
                                   {"a10", Att(&String)},
                                   {"a9", Att(&String)}}),
                              nullptr, "Searches users");
  HTTPEndpointExpr* se = Endpoint(hs, search, "GET", "/search");
  // a10 stands before a9 here, and NaturalKeyOrder relies on that to show that parameters keep
  // their declared order while map keys are sorted. The names must match those of the payload
  // above.
  Params(se, {"q", "limit", "ids", "at", "flag", "score", "raw", "n", "a10", "a9"});
  HTTPResponseExpr* sr = Response(se, 200, "matches");
  sr->Headers = NewMappedAttributeExpr(Att(Obj({{"total:X-Total", Att(&Int64, "total count")}})));

  MethodExpr* create = Method(svc, "createUser",
                              Obj({{"name", Req(Att(&String, "full name"), "name")}, {"email", Att(&String)}}),
                              user, "Creates a user");
  create->Meta = Meta({{"swagger:extension:x-rate-limit", {"5"}}});
  HTTPEndpointExpr* ce = Endpoint(hs, create, "POST", "");
  Response(ce, 201);
}

// Compares the whole text byte by byte, so a change in key order, quoting or indentation fails
// here even when the YAML would mean the same.
TEST_F(DesignTest, UsersDocumentAsReviewed) {
  auto doc = Build(UsersDesign);
  // A null document must end the test here, because the next line dereferences it.
  ASSERT_NE(doc, nullptr);
  const std::string got = Yaml(*doc);
  const std::string want = ReadFile(kGolden);
  EXPECT_EQ(got, want);
  // The reviewed file is never rewritten by a run: a changed text is left
  // beside the test's working folder for a reviewer to read and copy over.
  if (got != want) {
    std::ofstream("users.yaml.got") << got;
    ADD_FAILURE() << "the written document is in users.yaml.got; once reviewed, copy it to " << kGolden;
  }
}

// ---- The written text read back by go-yaml v2 ----------------------------

// The value the writer writes, every record replaced by its written value,
// numbers that are whole written as integers (as YAML reads them back).
yaml::Value Resolve(const yaml::Value& v) {
  switch (v.kind()) {
    case yaml::Value::Kind::Marshaler: {
      // A record may marshal into a map or list that holds further records, so the result goes
      // through Resolve again until plain values are left.
      auto m = v.AsMarshaler().MarshalYAML();
      // This function returns a value, so a fatal ASSERT cannot be used in it. A failed marshal is
      // recorded as a test failure and an empty value takes its place.
      EXPECT_TRUE(m.ok());
      return m.ok() ? Resolve(*m) : yaml::Value();
    }
    case yaml::Value::Kind::List: {
      yaml::List l;
      for (const auto& e : v.AsList()) l.push_back(Resolve(e));
      return yaml::Value(std::move(l));
    }
    case yaml::Value::Kind::Map: {
      yaml::Map m;
      for (const auto& [k, e] : v.AsMap().entries()) m.Set(k, Resolve(e));
      return yaml::Value(std::move(m));
    }
    case yaml::Value::Kind::Float: {
      double f = v.AsFloat();
      // The cast drops the fraction, so equality means the number is whole. 5.0 turns into the
      // integer 5, because it is written as 5 and read back as an integer, while 1.5 falls through
      // and stays a float.
      if (f == static_cast<double>(static_cast<long long>(f))) return yaml::Value(static_cast<long long>(f));
      return v;
    }
    default: return v;
  }
}

// Sends the documents to the go-yaml helper in one run: a JSON array of texts goes in on standard
// input, and a JSON array of strings, one dump for each document, is expected back in the same
// order.
std::vector<std::string> ReadWithGoYaml(const std::vector<std::string>& docs) {
  std::string in = std::string(QUORVEL_BINARY_DIR) + "/oracle/openapi-yaml-input.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the shell command opens the file.
  std::ofstream(in) << nlohmann::json(docs).dump();
  std::string cmd = std::string(QUORVEL_BINARY_DIR) + "/oracle/yaml read < " + in;
  const ::quorvel::testing::ProcessResult r = ::quorvel::testing::RunShell(cmd);
  // An empty list stands for a helper that could not be run. The caller's size check turns it into
  // a failure, since it always sends documents.
  if (r.status == -1) return {};
  return nlohmann::json::parse(r.out).get<std::vector<std::string>>();
}

// Checks the writer against an independent reader. Each document is written as text and read by
// go-yaml, and the dump of that must equal the dump of the records the text came from. Both sides
// use the same dump format, so the strings can be compared directly.
TEST_F(DesignTest, WrittenDocumentReadsBackAsItsRecords) {
  QUORVEL_NEED_ORACLE(oracle, ::quorvel::testing::BuiltOracle("yaml"));
  std::vector<std::string> texts, want;
  // Pushes to both lists together, so texts[i] and want[i] belong to the same document.
  auto add = [&](const V2& doc) {
    texts.push_back(Yaml(doc));
    want.push_back(yaml::Dump(Resolve(ToYamlValue(doc))));
  };
  add(*Build(UsersDesign));
  // With extensions everywhere: the records read back into maps.
  add(*Build([] {
    // Starts from the Users design, so the changes below are laid over a document that already has
    // paths, parameters and definitions.
    UsersDesign();
    // Long enough to be folded, with text that reads as other kinds.
    Root().Project->Description =
        "A description long enough to be folded onto continuation lines by the writer: yes, 200, null, 1.0, "
        "~ and true all stay text when read back.";
    // The extension values are JSON texts: an object here, then 1.5, true and null further down.
    // The alt value is the string 2.0 inside that object and must not come back as a number. The
    // tag description covers text outside ASCII.
    Root().API->Meta = Meta({{"swagger:extension:x-logo", {R"({"url":"logo.png","alt":"2.0"})"}},
                             {"swagger:tag:users", {""}},
                             {"swagger:tag:users:desc", {"用户"}},
                             {"swagger:tag:users:extension:x-order", {"1.5"}}});
    // These indexes depend on the order in UsersDesign, where user is the one service bound and
    // getUser its first endpoint.
    HTTPServiceExpr* hs = Root().API->HTTP->Services[0];
    hs->Meta = Meta({{"swagger:extension:x-group", {"true"}}});
    hs->HTTPEndpoints[0]->Meta = Meta({{"swagger:extension:x-path", {"null"}}});
  }));
  // The long description is folded: its end is on a continuation line.
  const size_t at = texts[1].find("  description: 'A description long enough");
  // The search text includes the opening quote, so this also fails if the writer stops quoting the
  // description.
  ASSERT_NE(at, std::string::npos) << texts[1].substr(0, 600);
  // Takes the text from the key to the end of its line. If the closing words were on that line,
  // nothing would have been folded and the read back would not exercise continuation lines.
  EXPECT_EQ(texts[1].substr(at, texts[1].find('\n', at) - at).find("true all stay"), std::string::npos);
  const auto got = ReadWithGoYaml(texts);
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(got.size(), want.size()) << "go-yaml reader failed";
  for (size_t i = 0; i < got.size(); ++i) {
    // Puts the whole document into the failure message, since the dumps alone do not show how the
    // text was written.
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(got[i], want[i]);
  }
}

// ---- Edge cases -----------------------------------------------------------

TEST_F(DesignTest, DesignWithoutRoutes) {
  auto doc = Build([] {
    Root().Project->Version = "1.0";
    Root().Project->Description = "nothing";
  });
  // An empty title is still written, as a quoted empty string, and paths without entries as {}.
  // Tags, definitions and responses have nothing in them and leave no key. The version is quoted
  // because a plain 1.0 would be read as a number.
  EXPECT_EQ(Yaml(*doc),
            "swagger: \"2.0\"\n"
            "info:\n"
            "  title: \"\"\n"
            "  description: nothing\n"
            "  version: \"1.0\"\n"
            "consumes:\n- application/json\n- application/xml\n"
            "produces:\n- application/json\n- application/xml\n"
            "paths: {}\n");
}

TEST_F(DesignTest, NullRootGivesNoDocument) { EXPECT_EQ(NewV2(nullptr), nullptr); }

// Covers how routes turn into path keys and operation ids: several routes on one endpoint, two
// endpoints that meet on one path and method, a method without an operation, and a route with no
// path of its own.
TEST_F(DesignTest, OperationIdsPathKeysAndMethods) {
  auto doc = Build([] {
    ServiceExpr* svc = Root().AddService("user");
    // The API path goes into BasePath with its wildcard as written, as checked further down, and
    // is left out of the path keys.
    Root().API->HTTP->Path = "/api/{tenant}";
    HTTPServiceExpr* hs = Bind(svc, "user", "/users");
    MethodExpr* get = Method(svc, "getUser", Obj({}), nullptr);
    HTTPEndpointExpr* e = Endpoint(hs, get, "GET", "/a");
    e->AddRoute("GET", "/b");
    // No case expects an operation for TRACE. The route still creates the key /users/c, whose get
    // stays null.
    e->AddRoute("TRACE", "/c");
    MethodExpr* other = Method(svc, "other", Obj({}), nullptr);
    Endpoint(hs, other, "GET", "/b");
    MethodExpr* root = Method(svc, "root", Obj({}), nullptr);
    // An empty route path leaves just the service's path, so the key is /users with no slash at
    // the end.
    Endpoint(hs, root, "DELETE", "");
  });
  struct Case {
    std::string key;
    std::string method;
    std::string operationId;  // "" for no operation
  };
  const Case cases[] = {
      {"/users/a", "get", "user#getUser"},
      // The later endpoint's operation replaces the earlier one.
      {"/users/b", "get", "user#other"},
      {"/users/c", "get", ""},
      {"/users", "delete", "user#root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Paths.at throws for an unknown key, so the count is asserted first to get a plain failure
    // that names the case.
    ASSERT_EQ(doc->Paths.count(c.key), 1u);
    PathPtr p = std::get<PathPtr>(doc->Paths.at(c.key));
    // Any word other than get reads the delete operation, so a row for another method needs this
    // line extended.
    OperationPtr op = c.method == "get" ? p->Get : p->Delete;
    if (c.operationId.empty()) {
      EXPECT_EQ(op, nullptr);
    } else {
      ASSERT_NE(op, nullptr);
      EXPECT_EQ(op->OperationID, c.operationId);
    }
  }
  EXPECT_EQ(doc->BasePath, "/api/{tenant}");
  // The second route of getUser, before it was replaced, was numbered.
  doc = Build([] {
    ServiceExpr* svc = Root().AddService("user");
    HTTPServiceExpr* hs = Bind(svc, "user", "/users");
    HTTPEndpointExpr* e = Endpoint(hs, Method(svc, "getUser", Obj({}), nullptr), "GET", "/a");
    e->AddRoute("POST", "/a");
  });
  PathPtr p = std::get<PathPtr>(doc->Paths.at("/users/a"));
  ASSERT_NE(p->Post, nullptr);
  // The first route of an endpoint takes the plain id and later ones add their index: GET is route
  // 0 and gives user#getUser, POST is route 1 and gives user#getUser#1. Without the index the two
  // operations would share an id.
  EXPECT_EQ(p->Get->OperationID, "user#getUser");
  EXPECT_EQ(p->Post->OperationID, "user#getUser#1");
}

// Routes of every method on one path keep apart: each operation is under
// its own method's key.
TEST_F(DesignTest, EveryMethodHasItsOwnOperation) {
  // Static storage lets the lambda below use the array without capturing it.
  static const char* const kMethods[] = {"GET", "PUT", "HEAD", "POST", "PATCH", "DELETE", "OPTIONS"};
  auto doc = Build([] {
    ServiceExpr* svc = Root().AddService("user");
    HTTPServiceExpr* hs = Bind(svc, "user", "/users");
    // Each HTTP method gets a service method of its own name, such as callGET, so an operation
    // stored in the wrong slot shows up by its id.
    for (const char* m : kMethods) Endpoint(hs, Method(svc, std::string("call") + m, Obj({}), nullptr), m, "/x");
  });
  ASSERT_EQ(doc->Paths.count("/users/x"), 1u);
  PathPtr p = std::get<PathPtr>(doc->Paths.at("/users/x"));
  const std::pair<const char*, OperationPtr> cases[] = {{"GET", p->Get},   {"PUT", p->Put},       {"HEAD", p->Head},
                                                        {"POST", p->Post}, {"PATCH", p->Patch},   {"DELETE", p->Delete},
                                                        {"OPTIONS", p->Options}};
  for (const auto& [method, op] : cases) {
    SCOPED_TRACE(method);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->OperationID, std::string("user#call") + method);
  }
}

// Follows the search parameters from their design types to the written type and format. For
// example, limit is an Int32 and gives integer with int32, score is a Float64 and gives number
// with double, and n is a UInt and gives integer with no format.
TEST_F(DesignTest, ParameterTypeMapping) {
  auto doc = Build(UsersDesign);
  // The key has no /api in front, since the API path is not part of the path keys in this design.
  PathPtr p = std::get<PathPtr>(doc->Paths.at("/users/search"));
  ASSERT_NE(p->Get, nullptr);
  struct Case {
    std::string name, type, format, items;
  };
  const Case cases[] = {
      {"q", "string", "", ""},      {"limit", "integer", "int32", ""}, {"ids", "array", "", "int"},
      {"at", "datetime", "", ""},   {"flag", "boolean", "", ""},       {"score", "number", "double", ""},
      {"raw", "string", "byte", ""}, {"n", "integer", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays null when no parameter has the name, which the assertion after the loop reports before
    // anything is read through it.
    ParameterPtr found;
    for (const auto& prm : p->Get->Parameters) {
      if (prm->Name == c.name) found = prm;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->In, "query");
    // None of the search attributes is wrapped in Req, so they are all optional.
    EXPECT_FALSE(found->Required);
    EXPECT_EQ(found->Type, c.type);
    EXPECT_EQ(found->Format, c.format);
    if (c.items.empty()) {
      EXPECT_EQ(found->Items, nullptr);
    } else {
      ASSERT_NE(found->Items, nullptr);
      EXPECT_EQ(found->Items->Type, c.items);
      // With multi, each element repeats the parameter in the query, as in ids=1&ids=2.
      EXPECT_EQ(found->CollectionFormat, "multi");
    }
  }
  // A required path parameter loses the format of its type.
  PathPtr byId = std::get<PathPtr>(doc->Paths.at("/users/{Id}"));
  ASSERT_EQ(byId->Get->Parameters.size(), 1u);
  EXPECT_EQ(byId->Get->Parameters[0]->In, "path");
  EXPECT_TRUE(byId->Get->Parameters[0]->Required);
  EXPECT_EQ(byId->Get->Parameters[0]->Type, "integer");
}

// Checks positions in the written text, because the order of keys cannot be seen from the records
// alone. Map keys are sorted, with runs of digits compared as numbers, while lists keep the order
// they were filled in.
TEST_F(DesignTest, NaturalKeyOrder) {
  const std::string text = Yaml(*Build(UsersDesign));
  struct Case {
    std::string before, after;
  };
  const Case cases[] = {
      {"  /users/{Id}:\n", "  /users/search:\n"},
      {"      - name: a10\n", "      - name: a9\n"},  // parameters keep their order
      {"        \"200\":\n", "        \"404\":\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before + c.after);
    // Each search finds the first occurrence, so the texts include their indentation and line
    // break to avoid matching the same words elsewhere in the document.
    size_t a = text.find(c.before), b = text.find(c.after);
    // A failed search gives npos, the largest size_t. Without this check, a lost second text would
    // still satisfy the comparison below.
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
  }
  // Map keys a9 before a10.
  V2 doc;
  doc.Swagger = "2.0";
  for (const char* k : {"/a10", "/a9", "/b"}) doc.Paths[k] = std::make_shared<Path>();
  // Digit runs compare by value, so 9 comes before 10 and /a9 before /a10. Comparing character by
  // character would put /a10 first, as 1 sorts before 9. The paths were added in another order,
  // which must not matter.
  EXPECT_EQ(Yaml(doc), "swagger: \"2.0\"\npaths:\n  /a9: {}\n  /a10: {}\n  /b: {}\n");
}

// Follows one error from the design to the document. It appears once under the document's own
// responses, by name, and once in the operation that can return it, by status code.
TEST_F(DesignTest, ErrorResponses) {
  auto doc = Build([] {
    auto* conflict = New<ErrorExpr>("conflict", Att(&String));
    Root().Errors.push_back(conflict);
    auto* apiErr = New<HTTPErrorExpr>();
    // The name ties the HTTP side to the design error above: status 409 comes from this
    // expression, and the String type from the error called conflict.
    apiErr->Name = "conflict";
    apiErr->Response = New<HTTPResponseExpr>();
    apiErr->Response->StatusCode = 409;
    // This response is put together by hand and not through the fixture's Response helper, so its
    // parent has to be set here.
    apiErr->Response->Parent = &Root();
    Root().API->HTTP->Errors.push_back(apiErr);
    ServiceExpr* users = Root().AddService("users");
    HTTPServiceExpr* hs = Bind(users, "user", "/users");
    MethodExpr* m = Method(users, "createUser", Obj({{"name", Att(&String)}}), nullptr);
    // In this design the link from the endpoint to the API's 409 is this entry on the method.
    // Neither the HTTP service nor the endpoint declares an HTTP error.
    m->Errors.push_back(conflict);
    HTTPEndpointExpr* e = Endpoint(hs, m, "POST", "");
    Response(e, 201);
    Response(e, 409, "declared");
  });
  ASSERT_EQ(doc->Responses.count("conflict"), 1u);
  // No description was set for the API's response, so this text is made by the document builder.
  EXPECT_EQ(doc->Responses.at("conflict")->Description, "Conflict response.");
  OperationPtr op = std::get<PathPtr>(doc->Paths.at("/users"))->Post;
  ASSERT_NE(op, nullptr);
  std::vector<std::string> codes;
  for (const auto& [k, v] : op->Responses) codes.push_back(k);
  // Responses are keyed by status code, so the declared 409 and the error's 409 share one entry
  // and two codes remain, not three.
  EXPECT_EQ(codes, (std::vector<std::string>{"201", "409"}));
  // The endpoint's error replaces the declared response of its code.
  ResponsePtr r = op->Responses.at("409");
  EXPECT_EQ(r->Description, "Conflict response.");
  // The declared response was given no type, so the string schema confirms that the error's
  // response took its place.
  ASSERT_NE(r->Schema, nullptr);
  EXPECT_EQ(r->Schema->Type, "string");
  const std::string text = Yaml(*doc);
  EXPECT_NE(text.find("responses:\n  conflict:\n    description: Conflict response.\n"), std::string::npos) << text;
}

// Builds the same two services with one part hidden at a time. Hiding must remove the routes, and
// it must also change how the base path is worked out when the hidden part held the absolute
// route.
TEST_F(DesignTest, HiddenPartsAndAbsoluteRoutes) {
  struct Case {
    std::string name;
    bool hideService, hideMethod, hideEndpoint;
    std::vector<std::string> keys;
    std::string basePath;
  };
  // One visible absolute route empties BasePath, and the other keys then carry /api themselves, as
  // in /api/b/{x}. With that route hidden, BasePath is /api again and the same key is just /b/{x}.
  const Case cases[] = {
      {"all shown", false, false, false, {"/api/b/{x}", "/api/users/hidden", "/users/x"}, ""},
      // The hidden service's absolute route no longer counts.
      {"service hidden", true, false, false, {"/b/{x}"}, "/api"},
      {"method hidden", false, true, false, {"/api/b/{x}", "/users/x"}, ""},
      {"endpoint hidden", false, false, true, {"/api/b/{x}", "/users/x"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = Build([&] {
      Root().API->HTTP->Path = "/api";
      ServiceExpr* a = Root().AddService("a");
      HTTPServiceExpr* ha = Bind(a, "a", "/users");
      if (c.hideService) ha->Meta = Meta({{"swagger:generate", {"false"}}});
      // The double slash makes the route absolute. It ignores both the API path and the service
      // path, so its key is /users/x and not /api/users/users/x.
      Endpoint(ha, Method(a, "m", Obj({}), nullptr), "GET", "//users/x");
      MethodExpr* h = Method(a, "h", Obj({}), nullptr);
      // The extra true does not bring the method back, as its row expects the same keys as a plain
      // false on the endpoint.
      if (c.hideMethod) h->Meta = Meta({{"swagger:generate", {"false", "true"}}});
      HTTPEndpointExpr* he = Endpoint(ha, h, "GET", "/hidden");
      if (c.hideEndpoint) he->Meta = Meta({{"swagger:generate", {"false"}}});
      ServiceExpr* b = Root().AddService("b");
      HTTPServiceExpr* hb = Bind(b, "b", "/b");
      Endpoint(hb, Method(b, "n", Obj({{"x", Att(&String)}}), nullptr), "GET", "/{x}");
    });
    std::vector<std::string> keys;
    // The keys are collected in the order of the map, so the lists in the table must be written in
    // that order.
    for (const auto& [k, v] : doc->Paths) keys.push_back(k);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(doc->BasePath, c.basePath);
  }
}

// Reads tags and extensions from meta keys, whose parts are separated by colons. The API's meta
// gives the document's tags and the extensions of its info, while the meta of services and
// endpoints gives the tags of operations.
TEST_F(DesignTest, TagsAndExtensionsFromMeta) {
  auto doc = Build([] {
    Root().API->Meta = Meta({
        {"swagger:tag:b", {}},
        {"swagger:tag:a", {"x"}},
        {"swagger:tag:a:desc", {"first"}},
        {"swagger:tag:a:url", {"https://a.example"}},
        {"swagger:tag:a:extension:x-t", {"[1,2]"}},
        {"swagger:extension:x-logo", {"5"}},
        {"swagger:extension:x-text", {"abc"}},
        {"swagger:extension:x-a:b", {"1"}},
        {"swagger:extension:y", {"1"}},
        {"swagger:extension:x-none", {}},
    });
    ServiceExpr* svc = Root().AddService("user");
    HTTPServiceExpr* hs = Bind(svc, "user", "/u");
    hs->Meta = Meta({{"swagger:tag:svc", {"1"}}});
    HTTPEndpointExpr* e = Endpoint(hs, Method(svc, "m", Obj({}), nullptr), "GET", "");
    e->Meta = Meta({{"swagger:tag:ep", {"1"}}, {"swagger:tag:svc", {"1"}}});
  });
  // Tags come out by name, a before b, although b was declared first. The desc, url and extension
  // keys add to tag a and make no tags of their own. The svc and ep tags belong to the operation
  // and are not listed here.
  ASSERT_EQ(doc->Tags.size(), 2u);
  EXPECT_EQ(doc->Tags[0]->Name, "a");
  EXPECT_EQ(doc->Tags[0]->Description, "first");
  ASSERT_NE(doc->Tags[0]->ExternalDocs, nullptr);
  EXPECT_EQ(doc->Tags[0]->ExternalDocs->URL, "https://a.example");
  EXPECT_EQ(doc->Tags[1]->Name, "b");
  // No url was given for b, so the pointer stays null and no externalDocs key is written.
  EXPECT_EQ(doc->Tags[1]->ExternalDocs, nullptr);

  const Extensions& ext = doc->Info->Extensions;
  // A JSON number is read as a float even when it is whole, hence float:5 here, while the YAML
  // text below shows a plain 5.
  EXPECT_EQ(yaml::Dump(ext.at("x-logo")), "float:5");
  // The bare word abc is not valid JSON, so the value is kept as a string.
  EXPECT_EQ(yaml::Dump(ext.at("x-text")), "str:\"abc\"");
  // Three entries are dropped: x-a:b has a further colon in its name, y does not start with x-,
  // and x-none has no value.
  EXPECT_EQ(ext.size(), 2u);
  // Operation tags: the HTTP service's then the endpoint's, a repeat kept.
  OperationPtr op = std::get<PathPtr>(doc->Paths.at("/u"))->Get;
  EXPECT_EQ(op->Tags, (std::vector<std::string>{"svc", "ep", "svc"}));

  const std::string text = Yaml(*doc);
  // With an extension the record's keys come in natural order.
  EXPECT_NE(text.find("info:\n  title: \"\"\n  version: \"\"\n  x-logo: 5\n  x-text: abc\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("tags:\n- description: first\n  externalDocs:\n    url: https://a.example\n  name: a\n  x-t:\n"
                      "  - 1\n  - 2\n- name: b\n"),
            std::string::npos)
      << text;
}

// An extension value is read as JSON as the design files are: to the same
// depth below its top, one level more keeps the text as written, like a
// value that is not JSON at all.
TEST_F(DesignTest, ExtensionValuesNestedPastTheBoundStayText) {
  struct Case {
    // The outermost list is not counted, so the text below needs levels + 1 pairs of brackets. A
    // value of 2, for example, stands for [[[]]].
    int levels;  // below the top list
    bool read;
  };
  const Case cases[] = {{yaml::kMaxDepth, true}, {yaml::kMaxDepth + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::string text =
        std::string(static_cast<size_t>(c.levels) + 1, '[') + std::string(static_cast<size_t>(c.levels) + 1, ']');
    MetaExpr* meta = Meta({{"swagger:extension:x-deep", {text}}});
    // The reader is called directly, with no design built. It strips the prefix and its colon, so
    // the value is found under x-deep.
    const Extensions ext = extensionsFromExprWithPrefix(meta, "swagger:extension");
    ASSERT_EQ(ext.count("x-deep"), 1u);
    const yaml::Value& v = ext.at("x-deep");
    if (c.read) {
      ASSERT_TRUE(v.IsList());
    } else {
      ASSERT_TRUE(v.IsString());
      // The fallback must give back the exact text, with no part of it parsed or cut off.
      EXPECT_EQ(v.AsString(), text);
    }
  }
}

// Writes the same record twice, first without and then with extensions. Without them the keys
// follow the fixed order of the record, and with them they are sorted together with the extension
// names.
TEST_F(DesignTest, InfoKeyOrderWithAndWithoutExtensions) {
  ContactExpr contact;
  contact.Name = "Ann";
  LicenseExpr license;
  V2 doc;
  doc.Info = std::make_shared<Info>();
  doc.Info->Title = "T";
  doc.Info->Description = "D";
  doc.Info->Contact = contact;
  doc.Info->License = license;
  doc.Info->Version = "2";
  // The fields of contact and license that were never set are still written, as empty strings.
  // This document has no swagger version, and that key is left out.
  EXPECT_EQ(Yaml(doc),
            "info:\n  title: T\n  description: D\n  contact:\n    name: Ann\n    email: \"\"\n    home: \"\"\n"
            "  license:\n    name: \"\"\n    url: \"\"\n  version: \"2\"\npaths: {}\n");
  doc.Info->Extensions["x-logo"] = yaml::Value("l");
  // An extension named like a field replaces it. The second text has one title key, with the value
  // replaced, and T is gone.
  doc.Info->Extensions["title"] = yaml::Value("replaced");
  // The sorting reaches the records inside info as well: contact changes from name, email, home to
  // email, home, name. The license keys look the same because name and url are already in order.
  EXPECT_EQ(Yaml(doc),
            "info:\n  contact:\n    email: \"\"\n    home: \"\"\n    name: Ann\n  description: D\n"
            "  license:\n    name: \"\"\n    url: \"\"\n  title: replaced\n  version: \"2\"\n  x-logo: l\npaths: {}\n");
}

TEST_F(DesignTest, OperationExtensionOrdersEverythingBelowIt) {
  auto op = std::make_shared<Operation>();
  auto prm = std::make_shared<Parameter>();
  prm->Name = "q";
  prm->In = "query";
  prm->Type = "string";
  prm->Description = "d";
  op->Parameters.push_back(prm);
  auto path = std::make_shared<Path>();
  path->Post = op;
  V2 doc;
  doc.Paths["/p"] = path;
  EXPECT_EQ(Yaml(doc),
            "paths:\n  /p:\n    post:\n      parameters:\n      - name: q\n        in: query\n        description: d\n"
            "        required: false\n        type: string\n");
  // The extension is on the operation, yet the parameter below it, which has none, changes too:
  // its keys go from name, in, description to description, in, name. The written text of a record
  // therefore depends on the records above it.
  op->Extensions["x-a"] = yaml::Value(true);
  EXPECT_EQ(Yaml(doc),
            "paths:\n  /p:\n    post:\n      parameters:\n      - description: d\n        in: query\n        name: q\n"
            "        required: false\n        type: string\n      x-a: true\n");
}

// Definitions are gathered in state that outlives a single build, so each build has to start by
// clearing it. Names left from an earlier run could otherwise change those of the next one or
// appear in an unrelated document.
TEST_F(DesignTest, BuildingTwiceGivesTheSameDefinitions) {
  auto first = Build(UsersDesign);
  std::vector<std::string> names;
  for (const auto& [k, v] : first->Definitions) names.push_back(k);
  // Written out before the second build, so the comparison does not depend on the first document's
  // records staying unchanged.
  const std::string text = Yaml(*first);
  auto second = Build(UsersDesign);
  std::vector<std::string> again;
  for (const auto& [k, v] : second->Definitions) again.push_back(k);
  EXPECT_EQ(names, again);
  EXPECT_EQ(Yaml(*second), text);
  // A design without types leaves nothing from the earlier one.
  auto empty = Build([] {});
  EXPECT_TRUE(empty->Definitions.empty());
  // Looks at the shared collection itself, since an empty list in the document would not prove
  // that it was cleared.
  EXPECT_TRUE(Definitions().empty());
}

// The responses of one endpoint share one copy of its result; each still
// gets a definition of its own, and the next endpoint's result (made where
// the last one's copy was let go) is built afresh.
TEST_F(DesignTest, ResponsesOfOneResultEachGetTheirDefinition) {
  auto doc = Build([] {
    RootExpr& root = Root();
    ServiceExpr* svc = root.AddService("Items");
    HTTPServiceExpr* hs = Bind(svc, "items", "/items");
    // The result is an inline object and not a named schema, so its definitions have to be named
    // after the service, the method and the status.
    MethodExpr* get = Method(svc, "getItem", Obj({}), Obj({{"name", Att(&String, "the name")}}));
    HTTPEndpointExpr* e = Endpoint(hs, get, "GET", "/one");
    Response(e, 200, "found");
    // Both responses carry the same result, which must still give two definitions, one for each
    // status.
    Response(e, 404, "missing");
    MethodExpr* count = Method(svc, "countItems", Obj({}), Obj({{"total", Req(Att(&Int), "total")}}));
    // The required list expected below belongs to the result as a whole, so it is set here
    // separately from the Req on the child.
    count->Result->Validation = New<ValidationExpr>();
    count->Result->Validation->AddRequired("total");
    HTTPEndpointExpr* c = Endpoint(hs, count, "GET", "/count");
    Response(c, 200, "counted");
    Response(c, 400, "refused");
  });
  ASSERT_NE(doc, nullptr);
  // Names join the service, the method, the status text and ResponseBody: Items, getItem and 404
  // give ItemsGetItemNotFoundResponseBody.
  struct Want {
    const char* name;
    const char* property;
    const char* type;
    std::vector<std::string> required;
  } wants[] = {
      {"ItemsGetItemOKResponseBody", "name", "string", {}},
      {"ItemsGetItemNotFoundResponseBody", "name", "string", {}},
      {"ItemsCountItemsOKResponseBody", "total", "integer", {"total"}},
      {"ItemsCountItemsBadRequestResponseBody", "total", "integer", {"total"}},
  };
  // The result's own list of required children, on the definition itself.
  for (const auto& w : wants) {
    SCOPED_TRACE(w.name);
    ASSERT_EQ(doc->Definitions.count(w.name), 1u);
    const SchemaPtr& d = doc->Definitions.at(w.name);
    EXPECT_EQ(d->Title, std::string("Mediatype identifier: ") + w.name);
    EXPECT_EQ(d->Type, "object");
    // getItem has no required children and countItems has one. If countItems were given the
    // earlier result's copy, its list would come out empty and the property would be name.
    EXPECT_EQ(d->Required, w.required);
    ASSERT_EQ(d->Properties.size(), 1u);
    ASSERT_EQ(d->Properties.count(w.property), 1u);
    EXPECT_EQ(d->Properties.at(w.property)->Type, w.type);
  }
}

// Properties that hold the same plain values under different definitions
// are one node; any difference, a default, or nodes below keep them apart,
// and the next build shares nothing with this one.
TEST_F(DesignTest, EqualPlainPropertiesShareOneNode) {
  // Kept in a variable because the same design is built twice, the second time to show that nodes
  // are not carried over.
  const auto design = [] {
    RootExpr& root = Root();
    // Two schemas alike but for a description, a format, a default and
    // the child of an inner object.
    const auto shape = [](const std::string& nameDescription, DataType* created, const std::string& code,
                          const std::string& innerChild) {
      AttributeExpr* withDefault = Att(&String, "the code");
      // The default is the one difference between the two code properties, since their type and
      // description are equal.
      withDefault->DefaultValue = LooseValue(code);
      return Att(Obj({{"id", Req(Att(&String, "the id"), "id")},
                      {"name", Att(&String, nameDescription)},
                      {"tags", Att(New<Array>(Att(&String, "a tag")), "the tags")},
                      {"created", Att(created, "made at")},
                      {"code", withDefault},
                      {"inner", Att(Obj({{innerChild, Att(&Int)}}), "nested")}}));
    };
    SchemaExpr* a = root.AddSchema("A", shape("first", &Time, "x", "n"));
    SchemaExpr* b = root.AddSchema("B", shape("second", &String, "y", "m"));
    ServiceExpr* svc = root.AddService("Things");
    HTTPServiceExpr* hs = Bind(svc, "things", "/things");
    // One result refers to both schemas, so A and B are defined within a single build, where
    // sharing can take place.
    MethodExpr* get = Method(svc, "get", Obj({}), Obj({{"a", Att(a)}, {"b", Att(b)}}));
    Response(Endpoint(hs, get, "GET", "/"), 200, "found");
  };
  auto doc = Build(design);
  ASSERT_NE(doc, nullptr);
  // A and B are schemas with names of their own, so their definitions carry neither the service,
  // the method nor the status, unlike those of an inline result.
  ASSERT_EQ(doc->Definitions.count("AResponseBody"), 1u);
  ASSERT_EQ(doc->Definitions.count("BResponseBody"), 1u);
  const auto& a = doc->Definitions.at("AResponseBody")->Properties;
  const auto& b = doc->Definitions.at("BResponseBody")->Properties;
  // tags is shared although it is an array with an item type, while inner is an object with
  // properties below it and is not.
  struct Case {
    const char* property;
    bool shared;
  } cases[] = {{"id", true}, {"tags", true}, {"name", false}, {"created", false}, {"code", false}, {"inner", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.property);
    ASSERT_EQ(a.count(c.property), 1u);
    ASSERT_EQ(b.count(c.property), 1u);
    // Compares the pointers and not the contents, so a pair with equal values in two separate
    // nodes would count as not shared.
    EXPECT_EQ(a.at(c.property) == b.at(c.property), c.shared);
  }
  EXPECT_EQ(a.at("name")->Description, "first");
  EXPECT_EQ(b.at("name")->Description, "second");
  EXPECT_EQ(a.at("created")->Format, "datetime");
  // Both created properties are strings with the same description. The format alone tells them
  // apart, datetime in A and none in B.
  EXPECT_EQ(b.at("created")->Format, "");
  // The inner objects are separate nodes, but their children n and m are equal plain integers and
  // share one node. The property's name belongs to its parent and is no part of the comparison.
  EXPECT_EQ(a.at("inner")->Properties.at("n"), b.at("inner")->Properties.at("m"));
  // Written out, each definition still holds every property of its own.
  const std::string text = Yaml(*doc);
  // The default y is quoted because older YAML readers take a plain y for a boolean. The default
  // x, in the text checked next, needs no quotes.
  for (const char* own : {"        description: the code\n        default: \"y\"\n",
                          "      inner:\n        type: object\n        properties:\n          m:\n"}) {
    EXPECT_NE(text.find(own), std::string::npos) << own << text;
  }
  EXPECT_NE(text.find("  AResponseBody:\n    title: AResponseBody\n    type: object\n    properties:\n      code:\n        type: string\n"
                      "        description: the code\n        default: x\n      created:\n        type: string\n"
                      "        description: made at\n        format: datetime\n      id:\n        type: string\n"
                      "        description: the id\n        required:\n        - id\n"),
            std::string::npos)
      << text;
  auto again = Build(design);
  ASSERT_NE(again, nullptr);
  // The first document is still held here, so its node's address cannot have been reused, and
  // different pointers do mean a new node.
  EXPECT_NE(again->Definitions.at("AResponseBody")->Properties.at("id"), a.at("id"));
  EXPECT_EQ(Yaml(*again), text);
}

}  // namespace
}  // namespace quorvel::pellion::codegen::openapi::testing
