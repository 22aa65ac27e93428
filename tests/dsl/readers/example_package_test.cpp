// The bundled example package reads without error, and the model it gives
// holds what its files say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsl/engine/engine.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/http.h"
#include "dsl/expr/root.h"
#include "package_fixture.h"

namespace quorvel::dsl::parser::testing {
namespace {

using expr::Root;

// The names come in the object's own order, so comparing them with a vector checks the order of
// attributes as well as their presence. The pointer is dereferenced at once and must not be null.
std::vector<std::string> ChildNames(const expr::Object* o) {
  std::vector<std::string> names;
  for (const auto& c : *o) names.push_back(c.Name);
  return names;
}

// A child is named here when its own attribute carries a non-empty Required list, which says that
// something inside the child is required. The name returned is the child's, not the entries of
// that list.
std::vector<std::string> OwnRequired(const expr::Object* o) {
  std::vector<std::string> names;
  for (const auto& c : *o) {
    // An attribute may have no Validation at all, so the null test has to come before Required is
    // read.
    if (c.Attribute->Validation != nullptr && !c.Attribute->Validation->Required.empty()) names.push_back(c.Name);
  }
  return names;
}

// Every test starts from a fresh reading of the same package: the engine is set up, the package is
// chosen, and only then does RunDSL read it and fill what Root() gives the tests.
class ExamplePackage : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpEngine();
    UsePackage(std::string(QUORVEL_SOURCE_DIR) + "/examples", "shop");
    const auto st = engine::RunDSL();
    // A fatal failure in SetUp keeps the test body from running, so the tests below can take a
    // completed reading for granted.
    ASSERT_TRUE(st.ok()) << st.error().message;
  }
};

TEST_F(ExamplePackage, Project) {
  const expr::ProjectExpr* p = Root().Project;
  // Pointers are asserted before they are followed, since a failed ASSERT leaves the test while a
  // failed EXPECT goes on to the next line.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name, "shop");
  EXPECT_EQ(p->Version, "0.0.1");
  ASSERT_NE(p->Contact, nullptr);
  EXPECT_EQ(p->Contact->Email, "team@example.com");
  ASSERT_NE(p->License, nullptr);
  EXPECT_EQ(p->License->Name, "MIT");
  ASSERT_NE(p->Docs, nullptr);
}

TEST_F(ExamplePackage, Schemas) {
  struct Case {
    std::string schema;
    std::vector<std::string> children;
    std::vector<std::string> required;
  };
  // The third column lists the children whose own attribute is marked required. For customer that
  // is four of eight: tags, address and the two attributes from Audit are left out. Audit has
  // none, hence the empty list.
  const Case cases[] = {
      {"Address", {"street", "city", "zip"}, {"street", "city"}},
      {"Audit", {"createdAt", "version"}, {}},
      {"OrderLine", {"productId", "quantity", "price"}, {"productId", "quantity"}},
      // own attributes, then those of the combined Audit
      {"customer",
       {"id", "customerId", "name", "email", "tags", "address", "createdAt", "version"},
       {"id", "customerId", "name", "email"}},
      {"order",
       {"id", "orderId", "customerId", "lines", "total", "paid", "createdAt", "version"},
       {"id", "orderId", "customerId", "lines"}},
  };
  // Entry names sort byte-wise: upper-case names first.
  std::vector<std::string> names;
  // The whole list is compared, so a schema that is added, lost or moved in the package shows here
  // even if the cases below do not name it.
  for (auto* s : Root().Schemas) names.push_back(s->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Address", "Audit", "OrderLine", "customer", "order"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema);
    // The lookup takes the schema's name, and AsObject then reaches the attributes behind the
    // named type. Either step can give null, so each is asserted.
    expr::CustomType* s = Root().Schema(c.schema);
    ASSERT_NE(s, nullptr);
    const expr::Object* o = expr::AsObject(s);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(ChildNames(o), c.children);
    EXPECT_EQ(OwnRequired(o), c.required);
  }
}

TEST_F(ExamplePackage, AttributeTypes) {
  const expr::Object* customer = expr::AsObject(Root().Schema("customer"));
  ASSERT_NE(customer, nullptr);
  // Types are compared by address: an attribute of a primitive type points at the one shared
  // object for that primitive, not at an equal copy.
  EXPECT_EQ(customer->Attribute("id")->Type, &expr::String);
  EXPECT_EQ(customer->Attribute("id")->Description, "唯一标识");  // from attributes/id.yaml
  EXPECT_EQ(customer->Attribute("email")->Description, "电子邮箱");  // from attributes/common/email.yaml
  EXPECT_EQ(customer->Attribute("createdAt")->Type, &expr::Time);
  // The attribute must point at the very schema object held by the root, so later changes to
  // Address are seen through customer too.
  EXPECT_EQ(customer->Attribute("address")->Type, Root().Schema("Address"));
  // The cast gives null when the attribute is not an array, and the assertion then stops the test
  // before ElemType is read.
  auto* tags = dynamic_cast<expr::Array*>(customer->Attribute("tags")->Type);
  ASSERT_NE(tags, nullptr);
  EXPECT_EQ(tags->ElemType->Type, &expr::String);

  const expr::Object* order = expr::AsObject(Root().Schema("order"));
  auto* lines = dynamic_cast<expr::Array*>(order->Attribute("lines")->Type);
  ASSERT_NE(lines, nullptr);
  // Two links are followed here, from the array to its element attribute and from there to the
  // OrderLine schema itself.
  EXPECT_EQ(lines->ElemType->Type, Root().Schema("OrderLine"));
  EXPECT_EQ(order->Attribute("total")->Type, &expr::Float64);
  EXPECT_EQ(order->Attribute("paid")->Type, &expr::Boolean);
}

TEST_F(ExamplePackage, Services) {
  struct Case {
    std::string service, method, type;
    std::vector<std::string> payload, result;
  };
  // Payload and result hold the top-level field names in file order. A list method returns two
  // fields, the items and a count, while the others return the single object.
  const Case cases[] = {
      {"customer", "createCustomer", "command", {"customerId", "name", "email", "tags"}, {"customer"}},
      {"customer", "getCustomer", "query", {"customerId"}, {"customer"}},
      {"customer", "listCustomer", "query", {"offset", "limit"}, {"customers", "count"}},
      {"customer", "removeCustomer", "command", {"customerId"}, {"customer"}},
      {"customer", "updateCustomer", "command", {"customerId", "name", "email"}, {"customer"}},
      {"order", "createOrder", "command", {"orderId", "customerId", "lines"}, {"order"}},
      {"order", "listOrder", "query", {"customerId", "offset", "limit"}, {"orders", "count"}},
      {"order", "payOrder", "command", {"orderId"}, {"order"}},
      {"order", "updateOrder", "command", {"orderId", "paid"}, {"order"}},
  };
  std::vector<std::string> names;
  for (auto* s : Root().Services) names.push_back(s->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"customer", "order"}));
  // Methods in file-name order.
  std::vector<std::string> methods;
  // The customer methods are compared as a whole list because the lookups by name below would miss
  // an extra method or a wrong order.
  for (auto* m : Root().Service("customer")->Methods) methods.push_back(m->Name);
  EXPECT_EQ(methods, (std::vector<std::string>{"createCustomer", "getCustomer", "listCustomer", "removeCustomer",
                                               "updateCustomer"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    expr::ServiceExpr* s = Root().Service(c.service);
    ASSERT_NE(s, nullptr);
    expr::MethodExpr* m = s->Method(c.method);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Type, c.type);
    // The link back from method to service must lead to the object the root holds, not merely to
    // one of the same name.
    EXPECT_EQ(m->Service, s);
    EXPECT_EQ(ChildNames(expr::AsObject(m->Payload->Type)), c.payload);
    EXPECT_EQ(ChildNames(expr::AsObject(m->Result->Type)), c.result);
  }
}

TEST_F(ExamplePackage, HttpEndpoints) {
  struct Case {
    std::string httpService, endpoint, method, path;
    std::vector<std::string> pathParams, queryParams;
    std::vector<int> codes;
    bool emptyBody;
  };
  // Each payload field goes to the path, the query or the body. For getCustomer the path takes
  // customerId, the only field, so the body is empty. For listCustomer the query takes offset and
  // limit, with the same result. For createCustomer neither takes anything, so a body remains.
  const Case cases[] = {
      {"customer", "createCustomer", "POST", "/", {}, {}, {201, 400}, false},
      {"customer", "getCustomer", "GET", "/{customerId}", {"customerId"}, {}, {200, 404}, true},
      {"customer", "updateCustomer", "PUT", "/{customerId}", {"customerId"}, {}, {200}, false},
      {"customer", "removeCustomer", "DELETE", "/{customerId}", {"customerId"}, {}, {200}, true},
      {"customer", "listCustomer", "GET", "/", {}, {"offset", "limit"}, {200}, true},
      {"order", "createOrder", "POST", "/", {}, {}, {201}, false},
      {"order", "payOrder", "POST", "/{orderId}/pay", {"orderId"}, {}, {200}, true},
      {"order", "listOrder", "GET", "/", {}, {"customerId", "offset", "limit"}, {200}, true},
  };
  expr::HTTPExpr* http = Root().API->HTTP;
  ASSERT_EQ(http->Services.size(), 2u);
  // The service's base path is kept apart from its routes: "/customers" stands here, while the
  // route of getCustomer stays "/{customerId}" and is not joined to it.
  EXPECT_EQ(http->Service("customer")->Paths, std::vector<std::string>{"/customers"});
  EXPECT_EQ(http->Service("order")->Paths, std::vector<std::string>{"/orders"});
  EXPECT_EQ(http->Service("order")->ServiceExpr, Root().Service("order"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint);
    expr::HTTPEndpointExpr* e = http->Service(c.httpService)->Endpoint(c.endpoint);
    ASSERT_NE(e, nullptr);
    // Exactly one route is required before the first is indexed, and a second route would make the
    // checks below incomplete.
    ASSERT_EQ(e->Routes.size(), 1u);
    EXPECT_EQ(e->Routes[0]->Method, c.method);
    EXPECT_EQ(e->Routes[0]->Path, c.path);
    EXPECT_EQ(e->Routes[0]->Endpoint, e);
    // Path parameters come as a result that may hold an error, so it is checked before it is
    // opened. Query parameters are returned directly.
    auto pathParams = e->PathParams();
    ASSERT_TRUE(pathParams.ok()) << pathParams.error().message;
    EXPECT_EQ(ChildNames((*pathParams)->Obj()), c.pathParams);
    EXPECT_EQ(ChildNames(e->QueryParams()->Obj()), c.queryParams);
    std::vector<int> codes;
    // The codes are collected in the order of the responses, so {201, 400} would not match the
    // same two codes reversed.
    for (auto* r : e->Responses) codes.push_back(r->StatusCode);
    EXPECT_EQ(codes, c.codes);
    ASSERT_NE(e->Body, nullptr);
    // An empty body is still a body: the pointer is set and its type is the shared empty type,
    // recognised by address.
    EXPECT_EQ(e->Body->Type == expr::Empty(), c.emptyBody);
  }
  // Endpoints without params get a body derived from the payload, less the
  // route's wildcards; without anything left the body is the empty schema.
  struct Body {
    std::string httpService, endpoint, name;
    std::vector<std::string> fields;
  };
  // The type name is the endpoint name with its first letter in upper case, followed by
  // RequestBody. For updateCustomer the payload has customerId, name and email; the path takes
  // customerId, which leaves name and email.
  const Body bodies[] = {
      {"customer", "createCustomer", "CreateCustomerRequestBody", {"customerId", "name", "email", "tags"}},
      {"customer", "updateCustomer", "UpdateCustomerRequestBody", {"name", "email"}},
      {"order", "createOrder", "CreateOrderRequestBody", {"orderId", "customerId", "lines"}},
      {"order", "updateOrder", "UpdateOrderRequestBody", {"paid"}},
  };
  for (const Body& b : bodies) {
    SCOPED_TRACE(b.endpoint);
    expr::HTTPEndpointExpr* e = http->Service(b.httpService)->Endpoint(b.endpoint);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Body->Type->Name(), b.name);
    EXPECT_EQ(ChildNames(expr::AsObject(e->Body->Type)), b.fields);
  }
}

TEST_F(ExamplePackage, ReadsAgainTheSame) {
  // The fixture has already read the package once, so this is the count after a first reading. If
  // a second one added to the root instead of replacing its content, the five schemas would become
  // ten.
  const size_t schemas = Root().Schemas.size();
  const auto st = engine::RunDSL();
  ASSERT_TRUE(st.ok()) << st.error().message;
  EXPECT_EQ(Root().Schemas.size(), schemas);
  // Services and their HTTP counterparts are held in separate lists, so each is checked for
  // doubling on its own.
  EXPECT_EQ(Root().Services.size(), 2u);
  EXPECT_EQ(Root().API->HTTP->Services.size(), 2u);
}

}  // namespace
}  // namespace quorvel::dsl::parser::testing
