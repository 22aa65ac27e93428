// The HTTP files of an HTTP service: which files, where, the route items,
// the integration test's set-up and titles, and that they parse as Scala.
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "kindrel/domain/scala_check.h"

namespace quorvel::kindrel::testing {
namespace {

using ::quorvel::codegen::Options;

// The arguments run route, parent module, sub-project, model, which is not the order of the keys
// below, and all four are strings, so a swapped pair still compiles. A name left out is passed on
// as an empty value under its key, not dropped; FilesAndPackages relies on that for the case
// without a parent module.
Options HttpOptions(const std::string& route, const std::string& sfn = "", const std::string& spn = "",
                    const std::string& model = "") {
  return {{"serviceParentModuleName", sfn}, {"routeName", route}, {"subProjectName", spn}, {"modelName", model}};
}

// Runs the http generator on the bundled shop package instead of the order model built in code.
// The tests share the folder dir, which the base class empties before each test, and put every
// output and every edited copy of the package below it.
class HttpTest : public ModelTest {
 protected:
  void SetUp() override {
    // The base goes first: it fills the naming tables and makes dir, but also registers the parser
    // of the code-built model. UseExamplePackage then resets the engine and registers the YAML
    // parsers. In the other order the base would reset the engine last and leave the code-built
    // model in place.
    ModelTest::SetUp();
    UseExamplePackage();
  }
  // Returns the text of the first path that ends with suffix. Paths are searched in the order
  // Generate gave them, so a suffix must be long enough to fit one file: "Route.scala" finds
  // CustomerRoute.scala whatever the folders above it are called.
  std::string Generated(const std::vector<std::string>& paths, const std::string& suffix) {
    for (const auto& p : paths) {
      // The length is compared first because the subtraction is unsigned: a path shorter than the
      // suffix would wrap round to a huge position, and compare would throw out_of_range.
      if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return ReadFile(p);
      }
    }
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the caller goes on with an empty text. Checks that a line is absent hold on
    // that text, but the test has failed by then.
    ADD_FAILURE() << "no file " << suffix;
    return "";
  }
};

// Pins the exact list of written paths, their order included. The two cases differ in more than
// the route: the one without a parent module name expects four files and no JSON support trait,
// the other expects five.
TEST_F(HttpTest, FilesAndPackages) {
  struct Case {
    std::string route, sfn, spn;
    std::vector<std::string> paths;
    std::string routePackage;
  };
  const std::string m = "src/main/scala/com/tessivar/shop/";
  // The sub-project name takes two forms. The module folder joins it to the project name as it
  // stands, shop and web-shop giving shop-web-shop, while the package segment loses the hyphen and
  // becomes webshop, since a hyphen cannot stand in a plain Scala package name.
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
    // Each case writes to a numbered folder of its own, so files of an earlier case cannot be
    // taken for those of a later one.
    const fs::path out = dir / std::to_string(n++);
    auto r = codegen::Generate(out.string(), "http", HttpOptions(c.route, c.sfn, c.spn));
    ASSERT_TRUE(r) << r.error().message;
    // The paths are made relative to out first, because the temporary folder's name holds the
    // process number and changes from run to run.
    EXPECT_EQ(Relative(*r, out), c.paths);
    // rfind with position 0 can match at the very start or nowhere, so this is a test for a
    // prefix. The file must open with an empty line followed by its package line; an empty text
    // gives npos and fails.
    EXPECT_EQ(Generated(*r, "Route.scala").rfind("\n" + c.routePackage, 0), 0u);
    EXPECT_EQ(Generated(*r, "IntegrationTest.scala").rfind("\n" + c.routePackage, 0), 0u);
  }
}

// Looks for fragments of the generated files, not for whole files. A fragment may be part of a
// line or run over several; one with line breaks also fixes the indentation and the order of the
// lines it spans. The order of the fragments among themselves is not checked.
TEST_F(HttpTest, QuotedLines) {
  struct Case {
    // The file is a suffix for Generated, so the bare file name is enough with and without a
    // sub-project folder.
    std::string route, spn, file;
    std::vector<std::string> lines;
  };
  // The number in jsonFormatN is the count of the case class's fields and has to follow it.
  // CreateCustomerRequestBody is expected with customerId, name, email and tags, hence
  // jsonFormat4. A field added to the example package changes both the class fragment and the
  // format fragment.
  const Case cases[] = {
      {"customer", "", "CustomerRoute.scala",
       {"class CustomerRoute(customerServiceActor: ActorRef[Any])(implicit system: ActorSystem[_]) extends "
        "CustomerJsonSupport with ResponseJsonSupport {",
        "  import akka.actor.typed.scaladsl.AskPattern._", "  implicit val timeout: Timeout = 3.seconds",
        "  def customerRoute(): Route =", "    pathPrefix(\"customers\") {", "        path(JavaUUID) { customerId =>",
        // get, update and remove on the identifier; create and list at the end of the prefix
        // the path's identifier reaches the payload by name
        "val getCustomerResultData: Future[GetCustomerBehavior.GetCustomerResultData] = "
        "customerServiceActor.ask(GetCustomerBehavior.GetCustomerQuery(GetCustomerBehavior.PayloadData(\n"
        "                customerId = customerId.toString,\n              ), _))",
        "case GetCustomerBehavior.GetCustomerSuccessData(customer) => complete(StatusCodes.OK -> "
        "GetCustomerSuccessResponse(data = GetCustomerBehavior.GetCustomerSuccessData(customer)))",
        "case GetCustomerBehavior.GetCustomerFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, "
        "msg = reason))",
        "            put {\n              entity(as[UpdateCustomerRequestBody]) { requestBody =>",
        "UpdateCustomerBehavior.PayloadData(\n                customerId = customerId.toString,\n"
        "                name = requestBody.name,\n                email = requestBody.email,\n              ), _))",
        "            delete {\n              val removeCustomerResultData",
        "        pathEnd {", "            post {\n              entity(as[CreateCustomerRequestBody]) { requestBody =>",
        "customerServiceActor.ask(CreateCustomerBehavior.CreateCustomerCommand(CreateCustomerBehavior.PayloadData(",
        "            get {\n              parameters(\n"
        "                Symbol(\"offset\").as[Int].?,\n                Symbol(\"limit\").as[Int].?,\n"
        "              ) { (\n                offset,\n                limit,\n              ) =>",
        "case ListCustomerBehavior.ListCustomerSuccessData(count, customers) => complete(StatusCodes.OK -> "
        "ListCustomerSuccessResponse(data = ListCustomerBehavior.ListCustomerSuccessData(count, customers)))"}},
      {"order", "", "OrderRoute.scala",
       // a method without a role gets a path of its own, its wildcard
       // extracted into the payload, which then reads no body
       {"        path(Segment / \"pay\") { orderId =>\n            post {\n              val payOrderResultData",
        "PayOrderBehavior.PayloadData(\n                orderId = orderId,\n              ), _))",
        "orderServiceActor.ask(ListOrderBehavior.ListOrderQuery(payloadData, _))"}},
      {"customer", "", "CustomerRequest.scala",
       {"object CustomerRequest {",
        "  final case class CreateCustomerRequestBody(\n    customerId: String,\n    name: String,\n"
        "    email: String,\n    tags: Option[List[String]],\n  )",
        "  final case class GetCustomerRequestBody(\n    customerId: String,\n  )",
        "  final case class ListCustomerRequestBody(\n    offset: Option[Int],\n    limit: Option[Int],\n  )"}},
      {"customer", "", "CustomerResponse.scala",
       {"  final case class CreateCustomerSuccessResponse(\n    code: Int = 0,\n    msg: String = \"ok\",\n"
        "    data: CreateCustomerBehavior.CreateCustomerSuccessData,\n  ) extends SuccessResponse"}},
      {"customer", "", "CustomerJsonSupport.scala",
       {"trait CustomerJsonSupport extends SprayJsonSupport {\n\n  import DefaultJsonProtocol._",
        "  implicit val createCustomerRequestBodyDataFormat: RootJsonFormat[CustomerRequest.CreateCustomerRequestBody] "
        "= jsonFormat4(CustomerRequest.CreateCustomerRequestBody)",
        "  implicit val addressFormat: RootJsonFormat[Address] = jsonFormat3(Address)",
        "  implicit val customerFormat: RootJsonFormat[Customer] = jsonFormat8(Customer)",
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
        "    val customerShardRegion = CustomerEntityBehavior.initShardRegion(typedSystem)",
        "    describe(\"初始化集成测试准备数据与必要步骤\") {}", "    describe(\"创建顾客\") {",
        "      it(\"发送正确的初始化数据，创建成功\") {", "        Post(\n          s\"/customers\",",
        "              \"customerId\": \"string\",\n              \"name\": \"string\",",
        "          customerId = createCustomerSuccessResponse.data.customer.customerId",
        "    describe(\"查询顾客\") {", "      it(\"提交有效的customerId，返回顾客\") {",
        "      it(\"提交不存在的customerId，返回错误\") {\n        val customerId = UUID.randomUUID().toString\n"
        // The unknown identifier is requested, not the created one.
        "        Get(s\"/customers/${customerId}\") ~> route.customerRoute() ~> check {",
        "import com.tessivar.shop.actor.behaviors.domain.customer.CustomerEntityBehavior\n",
        "          getCustomerFailResponse.code.shouldBe(400)",
        "      it(\"提交可选的有效[name,email]数据，更新成功\") {",
        "      it(\"提交可选的条件[offset,limit]，返回匹配到的顾客列表\") {",
        "    val clearPersistentEventOffsetsAction = sqlu\"\"\"DELETE FROM persistent_event_offsets WHERE true\"\"\""}},
      {"order", "web-shop", "OrderIntegrationTest.scala",
       {"List(\"akka://com-tessivar-shop-webshop-actor-http-routes-OrderIntegrationTest@127.0.0.1:2551\")",
        "    import com.tessivar.shop.webshop.infrastructure.slick.postgres.CustomPostgresProfile.api._",
        // the body of a method without a role holds nothing but its identifier, which the path carries
        "      it(\"提交有效的[]数据，成功\") {\n        Post(\n          s\"/orders/00000000-0000-0000-0000-000000000000/pay\",",
        "      it(\"提交可选的条件[customerId,offset,limit]，返回匹配到的订单列表\") {\n        Get().withUri(Uri("
        "s\"/orders\").withQuery(Uri.Query(Map(\"customerId\" -> \"string\",\"offset\" -> \"int\",\"limit\" -> "
        "\"int\")))) ~> route.orderRoute() ~> check {",
        "          listOrderSuccessResponse.data.count.shouldBe(1)",
        "      it(\"提交已删除的orderId，返回400错误\") {"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The parent module is customer for the order route as well, so these cases also cover a
    // parent module named differently from the service. The model is left empty throughout.
    auto r = codegen::Generate((dir / std::to_string(n++)).string(), "http", HttpOptions(c.route, "customer", c.spn));
    ASSERT_TRUE(r) << r.error().message;
    const std::string text = Generated(*r, c.file);
    // EXPECT lets the loop go on, so one run reports all missing fragments of a file, each
    // followed by the whole generated text to compare with.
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
    // Both lists hold plain substrings. Lines in present that begin with a line break must start a
    // line of the file, which keeps an import from being found inside a longer line.
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"order", "order", "order", "OrderJsonSupport.scala", {"trait OrderJsonSupport extends SprayJsonSupport {"}, {}},
      {"order", "order", "", "OrderRoute.scala",
       {"extends OrderJsonSupport with ResponseJsonSupport {", "\nimport com.tessivar.shop.actor.http.protocol.json._\n"},
       {}},
      {"customer", "customer", "", "CustomerResponse.scala",
       {"\nimport com.tessivar.shop.actor.behaviors.application.customer._\n",
        "data: CreateCustomerBehavior.CreateCustomerSuccessData,"},
       {}},
      {"customer", "", "", "CustomerResponse.scala", {"object CustomerResponse {"}, {"import "}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The file name alone would not tell the cases apart: CustomerResponse.scala is checked once
    // with a parent module and once without.
    SCOPED_TRACE(c.file + " sfn=" + c.sfn + " model=" + c.model);
    auto r = codegen::Generate((dir / std::to_string(n++)).string(), "http", HttpOptions(c.route, c.sfn, "", c.model));
    ASSERT_TRUE(r) << r.error().message;
    const std::string text = Generated(*r, c.file);
    for (const auto& line : c.present) EXPECT_NE(text.find(line), std::string::npos) << line << "\n----\n" << text;
    // An empty text would satisfy this check, so the case that uses absent also names a line that
    // must be present. There the text "import " must not occur at all, because without a parent
    // module the response has no package to import from.
    for (const auto& line : c.absent) EXPECT_EQ(text.find(line), std::string::npos) << line << "\n----\n" << text;
  }
  // The imported package is where the service behaviours declare the objects.
  auto actor = codegen::Generate((dir / "actor").string(), "actor",
                                 Options{{"subProjectName", ""},
                                         {"actorType", "serviceBehavior"},
                                         {"actorName", "customer"},
                                         {"parentModuleName", "customer"}});
  ASSERT_TRUE(actor) << actor.error().message;
  // The leading slash ties the suffix to a whole file name, so a longer name with the same ending
  // cannot match.
  const std::string behaviour = Generated(*actor, "/CreateCustomerBehavior.scala");
  // This package is the one that CustomerResponse.scala imports in the case above with the parent
  // module customer. If either generator changes its package path, the two tests of it no longer
  // agree and one of them fails.
  EXPECT_EQ(behaviour.rfind("\npackage com.tessivar.shop.actor.behaviors.application.customer\n", 0), 0u) << behaviour;
  EXPECT_NE(behaviour.find("object CreateCustomerBehavior {"), std::string::npos) << behaviour;
}

// A payload member of a schema type: the request body's case class holds the
// schema's fields in its place, typed as the behaviour's payload types them
// (the schema's required fields plain), and the JSON format's arity counts
// those flattened fields.
TEST_F(HttpTest, SchemaMemberOfAPayload) {
  // The package is copied below dir and edited there, so the example in the source tree stays as
  // it is for the other tests. The copy keeps the folder name shop, because the setting zintName
  // still says shop and just zintsPath is changed.
  const fs::path zints = dir / "zints";
  fs::create_directories(zints);
  fs::copy(std::string(QUORVEL_SOURCE_DIR) + "/examples/shop", zints / "shop", fs::copy_options::recursive);
  const fs::path method = zints / "shop/services/customer/methods/createCustomer.yaml";
  std::string text = ReadFile(method);
  const std::string at = "  result:\n";
  // The new member goes before the first result key and so becomes the last entry of the payload
  // list. If the marker were gone from the example, find would give npos and insert would throw,
  // which fails the test instead of running it on an unedited package.
  text.insert(text.find(at), "    - name: address\n      type:\n        schema: Address\n");
  // The text was read in full before this stream empties the file. The stream is a temporary,
  // closed at the end of the statement, so the edit is on disk before Generate parses the package.
  std::ofstream(method, std::ios::trunc) << text;
  // This has to come before Generate, which reads the package from the path set here. The closing
  // slash matches the form in which UseExamplePackage sets it.
  platform::config::Settings().Set("zintsPath", zints.string() + "/");

  auto r = codegen::Generate((dir / "out").string(), "http", HttpOptions("customer", "customer", ""));
  ASSERT_TRUE(r) << r.error().message;
  const std::string request = Generated(*r, "CustomerRequest.scala");
  // Address takes the place of the member itself: no field called address is expected, and street,
  // city and zip follow the four fields the payload had. The zip field is not required, so it
  // alone of the three is an Option.
  EXPECT_NE(request.find("  final case class CreateCustomerRequestBody(\n    customerId: String,\n    name: String,\n"
                         "    email: String,\n    tags: Option[List[String]],\n    street: String,\n"
                         "    city: String,\n    zip: Option[String],\n  )"),
            std::string::npos)
      << request;
  const std::string json = Generated(*r, "CustomerJsonSupport.scala");
  // Four fields of the payload and three of Address make seven. Counting address as one field
  // would give jsonFormat5, which does not fit the flattened case class.
  EXPECT_NE(json.find("= jsonFormat7(CustomerRequest.CreateCustomerRequestBody)"), std::string::npos) << json;
}

// The list method's message is named by its type, as its behaviour
// declares it, also when the type is command.
TEST_F(HttpTest, ListMethodOfTypeCommand) {
  const fs::path zints = dir / "zints";
  fs::create_directories(zints);
  fs::copy(std::string(QUORVEL_SOURCE_DIR) + "/examples/shop", zints / "shop", fs::copy_options::recursive);
  const fs::path method = zints / "shop/services/customer/methods/listCustomer.yaml";
  std::string text = ReadFile(method);
  // Changes the first "type: query" in the file, which must be the method's own type. Without a
  // match replace would throw on npos, so the test cannot pass on an unchanged method.
  text.replace(text.find("type: query"), std::string("type: query").size(), "type: command");
  std::ofstream(method, std::ios::trunc) << text;
  platform::config::Settings().Set("zintsPath", zints.string() + "/");

  auto r = codegen::Generate((dir / "out").string(), "http", HttpOptions("customer", "customer", ""));
  ASSERT_TRUE(r) << r.error().message;
  const std::string route = Generated(*r, "CustomerRoute.scala");
  // The message name joins the method name and its type: listCustomer with type command gives
  // ListCustomerCommand, where the query form seen in QuotedLines for orders is ListOrderQuery.
  EXPECT_NE(route.find(".ask(ListCustomerBehavior.ListCustomerCommand(payloadData, _))"), std::string::npos) << route;
  // Its behaviour answers with a count and a list, whatever its type.
  EXPECT_NE(route.find("case ListCustomerBehavior.ListCustomerSuccessData(count, customers) =>"), std::string::npos)
      << route;
  const std::string json = Generated(*r, "CustomerJsonSupport.scala");
  // The two fields are the count and the list of customers, the same pair that the route's case
  // pattern takes apart.
  EXPECT_NE(json.find("= jsonFormat2(ListCustomerBehavior.ListCustomerSuccessData)"), std::string::npos) << json;
}

// A copy of the example package with each file's text replaced as given.
void EditedExample(const fs::path& zints, const std::vector<std::array<std::string, 3>>& edits) {
  fs::create_directories(zints);
  fs::copy(std::string(QUORVEL_SOURCE_DIR) + "/examples/shop", zints / "shop", fs::copy_options::recursive);
  // Edits are applied in the order given, and each reads its file again, so a second edit of one
  // file builds on the first. An edit replaces just the first occurrence of its text.
  for (const auto& [file, from, to] : edits) {
    const fs::path p = zints / "shop" / file;
    std::string text = ReadFile(p);
    // The assertion ends this function, not the test that called it. The path setting below is
    // then not changed, and the caller goes on with the package set before, its failure already
    // recorded.
    ASSERT_NE(text.find(from), std::string::npos) << file << ": " << from;
    text.replace(text.find(from), from.size(), to);
    std::ofstream(p, std::ios::trunc) << text;
  }
  platform::config::Settings().Set("zintsPath", zints.string() + "/");
}

// A wildcard of the base path is matched as a segment around every
// endpoint and goes into the payloads that name it; the test requests a
// sample in its place.
TEST_F(HttpTest, WildcardInTheBasePath) {
  // The list method's payload gets shopId as its first member, without marking it required. The
  // payload type is therefore an Option, and the plain string taken from the path has to be
  // wrapped, as the expected Some(shopId) shows; being first, it stands before offset.
  EditedExample(dir / "zints", {{"api/http/customer.yaml", "path: /customers", "path: /shops/{shopId}/customers"},
                                {"services/customer/methods/listCustomer.yaml", "  payload:\n",
                                 "  payload:\n    - name: shopId\n      type:\n        primitive: string\n"}});
  auto r = codegen::Generate((dir / "out").string(), "http", HttpOptions("customer", "customer", ""));
  ASSERT_TRUE(r) << r.error().message;
  const std::string route = Generated(*r, "CustomerRoute.scala");
  for (const char* line : {"    pathPrefix(\"shops\" / Segment / \"customers\") { shopId =>\n",
                           "                shopId = Some(shopId),\n                offset = offset,\n"}) {
    EXPECT_NE(route.find(line), std::string::npos) << line << "\n" << route;
  }
  // In the test's requests the two identifiers are treated differently. The wildcard of the base
  // path is written out as a fixed sample, while customerId stays a Scala variable in the
  // interpolated string, so that the test can ask for an identifier it has at run time.
  const std::string test = Generated(*r, "CustomerIntegrationTest.scala");
  for (const char* line : {"Get(s\"/shops/00000000-0000-0000-0000-000000000000/customers/${customerId}\")",
                           "Uri(s\"/shops/00000000-0000-0000-0000-000000000000/customers\")"}) {
    EXPECT_NE(test.find(line), std::string::npos) << line << "\n" << test;
  }
}

// Every generator whose files find or check entities by the model's
// identifier refuses a model without it, in one wording, and writes
// nothing.
TEST_F(HttpTest, ModelWithoutItsIdentifierIsRefusedAlike) {
  // Renames the field in the schema alone. The model customer must have a string field made of its
  // own name and Id, so customerNo does not count, even though the package still parses.
  EditedExample(dir / "zints", {{"schemas/customer.yaml", "- name: customerId", "- name: customerNo"}});
  struct Case {
    std::string word;
    Options options;
  };
  // The words select three different generators, each with its own set of option keys. They are
  // run on the same edited package, so a difference in the outcome can come from the generator
  // alone.
  const Case cases[] = {
      {"http", HttpOptions("customer", "customer", "")},
      {"read", {{"modelName", "customer"}, {"subProjectName", ""}, {"persistenceFramework", "slick"}}},
      {"actor", {{"subProjectName", ""}, {"actorType", "shardRepositoryBehavior"}, {"actorName", "customer"},
                 {"parentModuleName", "customer"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const fs::path out = dir / ("refused" + std::to_string(n++));
    auto r = codegen::Generate(out.string(), c.word, c.options);
    // This is fatal because the error may be read only when there is no result.
    ASSERT_FALSE(r);
    // The message says that the read model customer lacks the string field customerId. The full
    // text is compared for all three generators, so rewording it in one of them fails here.
    EXPECT_EQ(r.error().message, "读模型customer缺少字符串字段customerId");
    EXPECT_FALSE(fs::exists(out / "src"));
  }
}

TEST_F(HttpTest, MissingNamesFail) {
  struct Case {
    std::string route, model;
  };
  // A model other than the service's entity: the JSON formats would be the
  // model's while the behaviours answer with the entity.
  const Case cases[] = {{"nosuch", ""}, {"customer", "nosuch"}, {"order", "OrderLine"}};
  // The cases are an unknown service, an unknown model and a model that is not the entity of the
  // service order. The message is not compared, just that Generate fails and leaves no files.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route + "/" + c.model);
    // The cases may share the folder x because none of them is to write anything; a file left by
    // one would make the later ones fail as well.
    auto r = codegen::Generate((dir / "x").string(), "http", HttpOptions(c.route, "p", "", c.model));
    EXPECT_FALSE(r);
    // Without a sub-project the http files lie directly under src, as FilesAndPackages lists them,
    // so a missing src folder means that none was written.
    EXPECT_FALSE(fs::exists(dir / "x" / "src"));
  }
}

// Checks syntax alone: scalac stops after its parser, so the libraries and the behaviours that the
// files import need not be there. The tool is named first, as ScalaParseErrors requires of its
// caller.
TEST_F(HttpTest, GeneratedFilesParse) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  // The files of all runs are gathered and parsed in one go, so scalac starts once. Files with the
  // same name from different runs do not collide, since ScalaParseErrors puts the position in this
  // list before each copy's name.
  std::vector<std::string> written;
  int n = 0;
  for (const std::string route : {"customer", "order"}) {
    for (const std::string spn : {"", "web-shop"}) {
      // The parent module sales is neither service's name, so the imports built from it are parsed
      // too.
      auto r = codegen::Generate((dir / std::to_string(n++)).string(), "http", HttpOptions(route, "sales", spn));
      ASSERT_TRUE(r) << r.error().message;
      written.insert(written.end(), r->begin(), r->end());
    }
  }
  // Two routes, each with and without a sub-project, give four runs of five files. The count is
  // asserted before parsing because an incomplete list could still parse without an error.
  ASSERT_EQ(written.size(), 20u);
  EXPECT_EQ(ScalaParseErrors(written, dir), "");
}

}  // namespace
}  // namespace quorvel::kindrel::testing
