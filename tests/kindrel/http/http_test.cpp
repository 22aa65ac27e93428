// The HTTP files of an HTTP service: which files, where, the route items,
// the integration test's set-up and titles, and that they parse as Scala.
#include <gtest/gtest.h>

#include "kindrel/domain/scala_check.h"

namespace quorvel::kindrel::testing {
namespace {

using ::quorvel::codegen::Options;

Options HttpOptions(const std::string& route, const std::string& sfn = "", const std::string& spn = "",
                    const std::string& model = "") {
  return {{"serviceParentModuleName", sfn}, {"routeName", route}, {"subProjectName", spn}, {"modelName", model}};
}

class HttpTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    UseExamplePackage();
  }
  std::string Generated(const std::vector<std::string>& paths, const std::string& suffix) {
    for (const auto& p : paths) {
      if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return ReadFile(p);
      }
    }
    ADD_FAILURE() << "no file " << suffix;
    return "";
  }
};

TEST_F(HttpTest, FilesAndPackages) {
  struct Case {
    std::string route, sfn, spn;
    std::vector<std::string> paths;
    std::string routePackage;
  };
  const std::string m = "src/main/scala/com/tessivar/shop/";
  const std::string w = "shop-web-shop/src/main/scala/com/tessivar/shop/webshop/";
  const Case cases[] = {
      {"customer", "customer", "",
       {m + "actor/http/protocol/json/CustomerJsonSupport.scala", m + "actor/http/protocol/request/CustomerRequest.scala",
        m + "actor/http/protocol/response/CustomerResponse.scala", m + "actor/http/routes/CustomerRoute.scala",
        "src/test/scala/com/tessivar/shop/actor/http/routes/CustomerIntegrationTest.scala"},
       "package com.tessivar.shop.actor.http.routes\n"},
      {"order", "", "web-shop",
       {w + "actor/http/protocol/request/OrderRequest.scala", w + "actor/http/protocol/response/OrderResponse.scala",
        w + "actor/http/routes/OrderRoute.scala",
        "shop-web-shop/src/test/scala/com/tessivar/shop/webshop/actor/http/routes/OrderIntegrationTest.scala"},
       "package com.tessivar.shop.webshop.actor.http.routes\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    const fs::path out = dir / std::to_string(n++);
    auto r = codegen::Generate(out.string(), "http", HttpOptions(c.route, c.sfn, c.spn));
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(Relative(*r, out), c.paths);
    EXPECT_EQ(Generated(*r, "Route.scala").rfind("\n" + c.routePackage, 0), 0u);
    EXPECT_EQ(Generated(*r, "IntegrationTest.scala").rfind("\n" + c.routePackage, 0), 0u);
  }
}

TEST_F(HttpTest, QuotedLines) {
  struct Case {
    std::string route, spn, file;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"customer", "", "CustomerRoute.scala",
       {"class CustomerRoute(CustomerServiceActor: ActorRef[Any])(implicit system: ActorSystem[_]) extends "
        "CustomerJsonSupport with ResponseJsonSupport {",
        "  import akka.actor.typed.scaladsl.AskPattern._", "  implicit val timeout: Timeout = 3.seconds",
        "  def customerRoute(): Route =", "    pathPrefix(\"/customers\") {", "        path(JavaUUID) { CustomerId =>",
        "val getCustomerResultData: Future[GetCustomerBehavior.GetCustomerResultData] = "
        "CustomerServiceActor.ask(GetCustomerBehavior.GetCustomerQuery(GetCustomerBehavior.PayloadData(CustomerId."
        "toString), _))",
        "case GetCustomerBehavior.GetCustomerSuccessData(customer) => complete(StatusCodes.OK -> "
        "GetCustomerSuccessResponse(data = GetCustomerBehavior.GetCustomerSuccessData(customer)))",
        "case GetCustomerBehavior.GetCustomerFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, "
        "msg = reason))",
        "        pathEnd {", "            post {\n              entity(as[CreateCustomerRequestBody]) { requestBody =>",
        "CustomerServiceActor.ask(CreateCustomerBehavior.CreateCustomerCommand(CreateCustomerBehavior.PayloadData("}},
      {"order", "", "OrderRoute.scala",
       {"        path(\"/\") {\n            post {\n              entity(as[PlaceOrderRequestBody]) { requestBody =>",
        "        path(\"/customer/{customerId}\") {\n            get {\n              parameters(\n"
        "                Symbol(\"offset\").as[Int].?,\n                Symbol(\"limit\").as[Int].?,\n"
        "              ) { (\n                offset,\n                limit,\n              ) =>",
        "OrderServiceActor.ask(ListOrdersBehavior.ListOrdersQuery(ListOrdersBehavior.PayloadData(\n"
        "                offset = offset,\n                limit = limit,\n              ), _))"}},
      {"customer", "", "CustomerRequest.scala",
       {"object CustomerRequest {",
        "  final case class CreateCustomerRequestBody(\n    name: String,\n    email: String,\n"
        "    street: Option[String],\n    city: Option[String],\n    zip: Option[String],\n  )",
        "  final case class GetCustomerRequestBody(\n    id: String,\n  )"}},
      {"customer", "", "CustomerResponse.scala",
       {"  final case class CreateCustomerSuccessResponse(\n    code: Int = 0,\n    msg: String = \"ok\",\n"
        "    data: CreateCustomerBehavior.CreateCustomerSuccessData,\n  ) extends SuccessResponse"}},
      {"customer", "", "CustomerJsonSupport.scala",
       {"trait CustomerJsonSupport extends SprayJsonSupport {\n\n  import DefaultJsonProtocol._",
        // the request body's case class has the five flattened fields
        "  implicit val createCustomerRequestBodyDataFormat: RootJsonFormat[CustomerRequest.CreateCustomerRequestBody] "
        "= jsonFormat5(CustomerRequest.CreateCustomerRequestBody)",
        "  implicit val addressFormat: RootJsonFormat[Address] = jsonFormat3(Address)",
        "  implicit val CustomerFormat: RootJsonFormat[Customer] = jsonFormat7(Customer)",
        "  implicit val getCustomerFailDataFormat: RootJsonFormat[GetCustomerBehavior.GetCustomerFailData] = "
        "jsonFormat1(GetCustomerBehavior.GetCustomerFailData)",
        "  implicit val getCustomerSuccessResponseFormat: RootJsonFormat[GetCustomerSuccessResponse] = "
        "jsonFormat3(GetCustomerSuccessResponse)",
        "import com.tessivar.shop.domain.Customer._"}},
      {"customer", "", "CustomerIntegrationTest.scala",
       {"class CustomerIntegrationTest extends AnyFunSpecLike with BeforeAndAfterAll with Matchers with "
        "ScalatestRouteTest with CustomerJsonSupport with ResponseJsonSupport {",
        "  override def testConfig = ConfigFactory.load(\"application-test\")",
        "    import com.tessivar.shop.infrastructure.slick.postgres.CustomPostgresProfile.api._",
        "CREATE UNIQUE INDEX journal_ordering_idx ON public.journal(ordering);",
        "    Await.result(affected, 5.seconds)", "import scala.concurrent.Await",
        "  describe(\"Customer路由用例集成测试\") {",
        "List(\"akka://com-tessivar-shop-actor-http-routes-CustomerIntegrationTest@127.0.0.1:2551\").map("
        "AddressFromURIString.parse)",
        "    //val ?CustomerRepositoryActorRef = system.spawnAnonymous(?CustomerRepositoryBehavior)",
        "    val CustomerShardRegion = CustomerEntityBehavior.initShardRegion(typedSystem)",
        "    describe(\"初始化集成测试准备数据与必要步骤\") {}", "    describe(\"创建顾客\") {",
        "      it(\"发送正确的初始化数据，创建成功\") {", "        Post(\n          s\"/customers/\",",
        "          CustomerId = createCustomerSuccessResponse.data.Customer.CustomerId",
        "    describe(\"查询顾客\") {", "      it(\"提交有效的CustomerId，返回顾客\") {",
        "      it(\"提交不存在的CustomerId，返回错误\") {\n        val CustomerId = UUID.randomUUID().toString\n"
        "        Get(s\"/customers/{id}\") ~> route.customerRoute() ~> check {",
        "          getCustomerFailResponse.code.shouldBe(400)",
        "    val clearPersistentEventOffsetsAction = sqlu\"\"\"DELETE FROM persistent_event_offsets WHERE true\"\"\""}},
      {"order", "web-shop", "OrderIntegrationTest.scala",
       {"List(\"akka://com-tessivar-shop-webshop-actor-http-routes-OrderIntegrationTest@127.0.0.1:2551\")",
        "    import com.tessivar.shop.webshop.infrastructure.slick.postgres.CustomPostgresProfile.api._",
        "      it(\"提交有效的[customerId,lines]数据，成功\") {",
        "      it(\"提交查询条件[offset,limit]，返回\") {\n        Get().withUri(Uri(s\"/orders/customer/{customerId}\")"
        ".withQuery(Uri.Query(Map(\"offset\" -> \"int\",\"limit\" -> \"int\")))) ~> route.orderRoute() ~> check {",
        "          listOrdersSuccessResponse.data.count.shouldBe(1)"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto r = codegen::Generate((dir / std::to_string(n++)).string(), "http", HttpOptions(c.route, "customer", c.spn));
    ASSERT_TRUE(r) << r.error().message;
    const std::string text = Generated(*r, c.file);
    for (const auto& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n----\n" << text;
  }
}

// Names the route and the response take from their neighbours: the JSON
// support trait is named after the model, also when the model is not the
// schema named like the service; the response imports the package of the
// service behaviours when their parent module is known.
TEST_F(HttpTest, NeighbourNames) {
  struct Case {
    std::string route, sfn, model, file;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"order", "order", "OrderLine", "OrderLineJsonSupport.scala",
       {"trait OrderLineJsonSupport extends SprayJsonSupport {"}, {}},
      {"order", "order", "OrderLine", "OrderRoute.scala",
       {"extends OrderLineJsonSupport with ResponseJsonSupport {",
        "\nimport com.tessivar.shop.actor.http.protocol.json._\n"},
       {"OrderJsonSupport"}},
      {"order", "order", "", "OrderRoute.scala", {"extends OrderJsonSupport with ResponseJsonSupport {"}, {}},
      {"customer", "customer", "", "CustomerResponse.scala",
       {"\nimport com.tessivar.shop.actor.behaviors.application.customer._\n",
        "data: CreateCustomerBehavior.CreateCustomerSuccessData,"},
       {}},
      {"customer", "", "", "CustomerResponse.scala", {"object CustomerResponse {"}, {"import "}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " sfn=" + c.sfn + " model=" + c.model);
    auto r = codegen::Generate((dir / std::to_string(n++)).string(), "http", HttpOptions(c.route, c.sfn, "", c.model));
    ASSERT_TRUE(r) << r.error().message;
    const std::string text = Generated(*r, c.file);
    for (const auto& line : c.present) EXPECT_NE(text.find(line), std::string::npos) << line << "\n----\n" << text;
    for (const auto& line : c.absent) EXPECT_EQ(text.find(line), std::string::npos) << line << "\n----\n" << text;
  }
  // The imported package is where the service behaviours declare the objects.
  auto actor = codegen::Generate((dir / "actor").string(), "actor",
                                 Options{{"subProjectName", ""},
                                         {"actorType", "serviceBehavior"},
                                         {"actorName", "Customer"},
                                         {"parentModuleName", "customer"}});
  ASSERT_TRUE(actor) << actor.error().message;
  const std::string behaviour = Generated(*actor, "/CreateCustomerBehavior.scala");
  EXPECT_EQ(behaviour.rfind("\npackage com.tessivar.shop.actor.behaviors.application.customer\n", 0), 0u) << behaviour;
  EXPECT_NE(behaviour.find("object CreateCustomerBehavior {"), std::string::npos) << behaviour;
}

TEST_F(HttpTest, MissingNamesFail) {
  struct Case {
    std::string route, model;
  };
  const Case cases[] = {{"nosuch", ""}, {"customer", "nosuch"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route + "/" + c.model);
    auto r = codegen::Generate((dir / "x").string(), "http", HttpOptions(c.route, "p", "", c.model));
    EXPECT_FALSE(r);
    EXPECT_FALSE(fs::exists(dir / "x" / "src"));
  }
}

TEST_F(HttpTest, GeneratedFilesParse) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  std::vector<std::string> written;
  int n = 0;
  for (const std::string route : {"customer", "order"}) {
    for (const std::string spn : {"", "web-shop"}) {
      auto r = codegen::Generate((dir / std::to_string(n++)).string(), "http", HttpOptions(route, "sales", spn));
      ASSERT_TRUE(r) << r.error().message;
      written.insert(written.end(), r->begin(), r->end());
    }
  }
  // A model other than the schema named like the service.
  auto other = codegen::Generate((dir / "other").string(), "http", HttpOptions("order", "sales", "", "OrderLine"));
  ASSERT_TRUE(other) << other.error().message;
  written.insert(written.end(), other->begin(), other->end());
  ASSERT_EQ(written.size(), 25u);
  EXPECT_EQ(ScalaParseErrors(written, dir), "");
}

}  // namespace
}  // namespace quorvel::kindrel::testing
