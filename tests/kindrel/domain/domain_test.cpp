// The anemic domain model file: where it goes, what it declares, and that
// it parses as Scala.
#include <gtest/gtest.h>

#include "kindrel/domain/scala_check.h"

namespace quorvel::kindrel::testing {

namespace expr = ::quorvel::dsl::expr;

namespace {

using ::quorvel::codegen::Options;

// Builds the full option set, so a test names just what it varies. The defaults mean no
// sub-project, no parent path and the model type that writes a file. The type comes last, so a
// test that changes it has to pass the two empty strings before it.
Options DomainOptions(const std::string& model, const std::string& spn = "", const std::string& pp = "",
                      const std::string& type = "anemicDomainModel") {
  return {{"modelName", model}, {"modelType", type}, {"parentPath", pp}, {"subProjectName", spn},
          {"persistenceFramework", ""}};
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DomainTest : public ModelTest {};

TEST_F(DomainTest, PathsAndPackages) {
  UseExamplePackage();
  struct Case {
    std::string spn, pp, path, package;
  };
  // The rows combine a sub-project and a parent path, each present or absent. With "web-shop" and
  // "sales", the file goes under shop-web-shop, the package gains webshop without the hyphen, and
  // sales follows domain in both the path and the package. The model name "customer" is
  // capitalised for the file name.
  const Case cases[] = {
      {"", "", "src/main/scala/com/tessivar/shop/domain/Customer.scala", "package com.tessivar.shop.domain\n"},
      {"", "sales", "src/main/scala/com/tessivar/shop/domain/sales/Customer.scala",
       "package com.tessivar.shop.domain.sales\n"},
      {"web-shop", "", "shop-web-shop/src/main/scala/com/tessivar/shop/webshop/domain/Customer.scala",
       "package com.tessivar.shop.webshop.domain\n"},
      {"web-shop", "sales", "shop-web-shop/src/main/scala/com/tessivar/shop/webshop/domain/sales/Customer.scala",
       "package com.tessivar.shop.webshop.domain.sales\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spn + "/" + c.pp);
    // Each row writes below its own numbered folder, so files of an earlier row cannot affect it.
    const fs::path out = dir / std::to_string(n++);
    auto r = codegen::Generate(out.string(), "domain", DomainOptions("customer", c.spn, c.pp));
    ASSERT_TRUE(r) << r.error().message;
    // Asserted rather than expected, because the first element is read right after.
    ASSERT_EQ(Relative(*r, out), std::vector<std::string>{c.path});
    const std::string text = ReadFile((*r)[0]);
    // Anchored at position 0: the file starts with one blank line, then the package, two blank
    // lines and the first import. A header put before the package would fail here.
    EXPECT_EQ(text.rfind("\n" + c.package + "\n\nimport scala.concurrent.Future\n", 0), 0u) << text;
  }
}

// Commands give events in method order; only update and the other commands
// give entity methods; queries give nothing.
TEST_F(DomainTest, EventsAndMethods) {
  // The lambda is only stored here; the test body never calls it. It extends the shared order
  // model with a command that is none of create, update or remove.
  build = [] {
    BuildOrderModel();
    auto* cancel = expr::Root().Service("order")->AddMethod("cancelOrder");
    cancel->Type = "command";
    // The field is required, so it appears below as a plain String, where the optional ones of the
    // update are wrapped in Option.
    cancel->Payload = ObjectOf({{"reason", &expr::String, true}});
  };
  auto r = codegen::Generate(dir.string(), "domain", DomainOptions("order"));
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_EQ(r->size(), 1u);
  const std::string text = ReadFile((*r)[0]);
  // The pieces are listed in file order: the entity with its methods, the event trait and the
  // events, then the repository. A new piece has to go in at its place in the generated text.
  const std::vector<std::string> ordered = {
      "object Order {",
      "  final case class Order (\n\torderId: String,\n){",
      // The update takes every field as optional, the id too, and copies
      // in only what the entity has (it has no orderName or amount).
      "    def update(\n\torderId: Option[String],\n\torderName: Option[String],\n\tamount: Option[Long],\n): Order = {",
      "      var updatedOrder = this",
      "      orderId.foreach(orderId => updatedOrder = updatedOrder.copy(orderId = orderId))\n      updatedOrder\n    }",
      "    def cancelOrder(\n\treason: String,\n): Order = {\n      copy()\n    }",
      "\n}\n",
      "  sealed trait DomainEvent {\n    def occurredOn: String\n  }",
      // The create payload has no orderId, and its event none either.
      "  final case class HadCreateOrder(\n\torderName: String,",
      "\toccurredOn: String,\n)extends DomainEvent",
      "  final case class HadUpdateOrder(\n\torderId: Option[String],\n\torderName: Option[String],",
      "  final case class HadRemoveOrder(\n\torderId: String,\n\toccurredOn: String,\n)extends DomainEvent",
      "  final case class HadCancelOrder(\n\treason: String,\n\toccurredOn: String,\n)extends DomainEvent",
      "  trait OrderRepository {",
      "    def save(order: Order): Future[Option[Order]]",
      "    def remove(order: Order): Future[Option[Order]]",
      "    def findOne(queryOptions: Map[String, Any]): Future[Option[Order]]",
      "    def find(queryOptions: Map[String, Any]): Future[(Long, List[Order])]",
  };
  size_t at = 0;
  for (const auto& piece : ordered) {
    SCOPED_TRACE(piece);
    // Each search starts where the last match ended, which checks order as well as presence. If
    // "object Order {", 14 characters long, is found at 100, the next search starts at 114.
    const size_t found = text.find(piece, at);
    // This must stop the test: adding to npos would wrap the position round to near the start, and
    // later pieces would be searched from the wrong place.
    ASSERT_NE(found, std::string::npos) << text;
    at = found + piece.size();
  }
  // The first two names are events of queries. The others are entity methods that must not exist;
  // creation and removal have events, yet no method on the entity.
  for (const std::string absent : {"HadGetOrder", "HadListOrder", "def createOrder", "def removeOrder", "def getOrder"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
}

TEST_F(DomainTest, ValueObjectsOfTheExamplePackage) {
  UseExamplePackage();
  struct Case {
    std::string model;
    std::vector<std::string> lines;
  };
  // The two copy lines show both forms of an update: name is a plain field and is copied as it is,
  // while paid is optional in the entity, so its new value is wrapped in Some. payOrder is a
  // command beyond the usual ones and gives both a method and an event.
  const Case cases[] = {
      {"customer",
       {"  final case class Address (\n\tstreet: String,\n\tcity: String,\n\tzip: Option[String],\n)",
        "\taddress: Option[Address],", "  final case class HadCreateCustomer(",
        "      name.foreach(name => updatedCustomer = updatedCustomer.copy(name = name))"}},
      {"order",
       // The value object takes the name of the design type the fields name.
       {"  final case class OrderLine (\n\tproductId: String,\n\tquantity: Int,\n\tprice: Option[Double],\n)",
        "      paid.foreach(paid => updatedOrder = updatedOrder.copy(paid = Some(paid)))",
        "\tlines: List[OrderLine],", "  final case class HadCreateOrder(\n\torderId: String,\n\tcustomerId: String,",
        "    def payOrder(\n\torderId: String,\n): Order = {", "  final case class HadPayOrder(\n\torderId: String,"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto r = codegen::Generate((dir / std::to_string(n++)).string(), "domain", DomainOptions(c.model));
    ASSERT_TRUE(r) << r.error().message;
    ASSERT_EQ(r->size(), 1u);
    const std::string text = ReadFile((*r)[0]);
    // Unlike the ordered test above, this looks for each line from the start of the file, so only
    // presence counts.
    for (const auto& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

// Every design type the entity and the payloads name is declared once,
// under its own name, after the types it names in turn.
TEST_F(DomainTest, ValueObjectsOfNestedAndListedTypes) {
  build = [] {
    auto& root = expr::Root();
    root.Project->Name = "p";
    auto* geo = root.AddSchema("geo", ObjectOf({{"lat", &expr::Float64, true}}));
    auto* place = root.AddSchema("place", ObjectOf({}));
    // AsObject gives access to the field list of the schema itself, so the push changes place. The
    // entry sets no required flag, and the field comes out as Option[Geo].
    expr::AsObject(place->Attribute()->Type)->push_back({"geo", Att(geo)});
    auto* line = root.AddSchema("line", ObjectOf({{"sku", &expr::String, true}}));
    auto* badge = root.AddSchema("badge", ObjectOf({{"label", &expr::String, true}}));
    auto* item = root.AddSchema("item", ObjectOf({{"itemId", &expr::String, true}}));
    // Place is named by two fields, home and away, to show that a repeated type is declared once.
    // Line is reached only through a list.
    auto* fields = expr::AsObject(item->Attribute()->Type);
    fields->push_back({"home", Att(place)});
    fields->push_back({"lines", Att(expr::New<expr::Array>(Att(line)))});
    fields->push_back({"away", Att(place)});
    auto* svc = root.AddService("item");
    auto* search = svc->AddMethod("searchItem");
    search->Type = "query";
    // Badge occurs in the payload of a query and nowhere else. Queries give no event, but the
    // types they name are still declared.
    search->Payload = ObjectOf({{"badges", expr::New<expr::Array>(Att(badge)), false}});
  };
  auto r = codegen::Generate(dir.string(), "domain", DomainOptions("item"));
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_EQ(r->size(), 1u);
  const std::string text = ReadFile((*r)[0]);
  size_t at = 0;
  // Geo must come before Place, which uses it. The types reached from the entity come before
  // Badge, which is reached from a payload, and the entity itself follows them.
  for (const std::string piece : {"final case class Geo (", "final case class Place (\n\tgeo: Option[Geo],\n)",
                                  "final case class Line (", "final case class Badge (", "final case class Item (",
                                  "\thome: Option[Place],\n\tlines: Option[List[Line]],\n\taway: Option[Place],"}) {
    SCOPED_TRACE(piece);
    const size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << text;
    at = found + piece.size();
  }
  // Searches again from one character past the first match, which the loop has already shown to
  // exist; a second declaration of Place would be found.
  EXPECT_EQ(text.find("final case class Place", text.find("final case class Place") + 1), std::string::npos);
}

TEST_F(DomainTest, OtherModelTypeWritesNothingAndMissingNamesFail) {
  UseExamplePackage();
  // Another model type is not an error: the call succeeds with an empty list of files.
  auto none = codegen::Generate((dir / "a").string(), "domain", DomainOptions("customer", "", "", "richDomainModel"));
  ASSERT_TRUE(none) << none.error().message;
  EXPECT_TRUE(none->empty());
  // A type that names no model needs no schema either.
  auto noneMissing = codegen::Generate((dir / "b").string(), "domain", DomainOptions("nosuch", "", "", ""));
  ASSERT_TRUE(noneMissing);
  EXPECT_TRUE(noneMissing->empty());
  // Address is a schema but no service.
  for (const std::string model : {"nosuch", "Address"}) {
    SCOPED_TRACE(model);
    auto r = codegen::Generate((dir / "c").string(), "domain", DomainOptions(model));
    EXPECT_FALSE(r);
    EXPECT_FALSE(fs::exists(dir / "c" / "src"));
  }
}

TEST_F(DomainTest, ExistingFileIsLeftAlone) {
  UseExamplePackage();
  auto first = codegen::Generate(dir.string(), "domain", DomainOptions("order"));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 1u);
  // The temporary stream closes at the end of the statement, so the new text is on disk before the
  // second run. It differs from what is generated, so an overwrite would show.
  std::ofstream((*first)[0]) << "kept";
  auto second = codegen::Generate(dir.string(), "domain", DomainOptions("order"));
  ASSERT_TRUE(second);
  // A file that was skipped is not reported, so the result lists what this run wrote, not what the
  // model consists of.
  EXPECT_TRUE(second->empty());
  EXPECT_EQ(ReadFile((*first)[0]), "kept");
}

// The entity behaviour's event handler of the created state calls the entity
// methods that this file declares: the plain update method, the other
// commands by their names, and none for creation, which has no entity method.
TEST_F(DomainTest, EntityBehaviourCallsTheDeclaredMethods) {
  build = [] {
    BuildOrderModel();
    auto* cancel = expr::Root().Service("order")->AddMethod("cancelOrder");
    cancel->Type = "command";
    cancel->Payload = ObjectOf({{"reason", &expr::String, true}});
  };
  auto domain = codegen::Generate(dir.string(), "domain", DomainOptions("order"));
  ASSERT_TRUE(domain) << domain.error().message;
  // Uses the same model and the same root as the domain run above. Neither file is changed by the
  // other run, as both results must hold one file.
  auto actor = codegen::Generate(
      dir.string(), "actor",
      Options{{"subProjectName", ""}, {"actorType", "entityBehavior"}, {"actorName", "order"}, {"parentModuleName", ""}});
  ASSERT_TRUE(actor) << actor.error().message;
  ASSERT_EQ(domain->size(), 1u);
  ASSERT_EQ(actor->size(), 1u);
  const std::string model = ReadFile((*domain)[0]);
  const std::string behaviour = ReadFile((*actor)[0]);
  struct Case {
    std::string call;        // in the behaviour; empty: no call to pin
    std::string definition;  // in the domain model
    bool defined;
  };
  // The first two rows pair a call with the method it needs: updateOrder is called as update, and
  // cancelOrder keeps its name. In the third, the created event gives Created(order) with no call.
  // The last checks the model alone: no method may be called updateOrder.
  const Case cases[] = {
      {"          Created(\n            order.update(\n              hadUpdateOrderPersistentEvent.hadUpdateOrder.orderId,",
       "    def update(\n\torderId: Option[String],", true},
      {"          Created(\n            order.cancelOrder(\n"
       "              hadCancelOrderPersistentEvent.hadCancelOrder.reason,",
       "    def cancelOrder(\n\treason: String,\n): Order = {", true},
      {"        case hadCreateOrderPersistentEvent: HadCreateOrderPersistentEvent =>\n          Created(order)\n",
       "def createOrder", false},
      {"", "def updateOrder", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    // An empty string is found in any text, so searching for it would prove nothing; such a row
    // skips this check.
    if (!c.call.empty()) { EXPECT_NE(behaviour.find(c.call), std::string::npos) << behaviour; }
    // One comparison serves both directions: the definition must be present where defined is true
    // and absent where it is false.
    EXPECT_EQ(model.find(c.definition) != std::string::npos, c.defined) << model;
  }
  for (const std::string absent : {"order.updateOrder(", "order.createOrder("}) {
    EXPECT_EQ(behaviour.find(absent), std::string::npos) << absent;
  }
}

TEST_F(DomainTest, GeneratedFilesParse) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  std::vector<std::string> written;
  build = [] {
    BuildOrderModel();
    auto* cancel = expr::Root().Service("order")->AddMethod("cancelOrder");
    cancel->Type = "command";
    // With an empty payload, cancelOrder has no parameters from the design, so this form of the
    // generated code goes through the parser too.
    cancel->Payload = ObjectOf({});
  };
  // The hyphen in "admin-api" matters here, since a plain Scala package name cannot contain one.
  // The parent path adds one more package level.
  auto r = codegen::Generate((dir / "model").string(), "domain", DomainOptions("order", "admin-api", "sales"));
  ASSERT_TRUE(r) << r.error().message;
  written.insert(written.end(), r->begin(), r->end());
  // Comes after the first generation, which needs the model from build; from here on the example
  // package is the source.
  UseExamplePackage();
  for (const std::string model : {"customer", "order"}) {
    auto e = codegen::Generate((dir / model).string(), "domain", DomainOptions(model));
    ASSERT_TRUE(e) << e.error().message;
    written.insert(written.end(), e->begin(), e->end());
  }
  // One file from the built model and two from the example package. Without this count, an empty
  // list could pass the parse check.
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(ScalaParseErrors(written, dir), "");
}

}  // namespace
}  // namespace quorvel::kindrel::testing
