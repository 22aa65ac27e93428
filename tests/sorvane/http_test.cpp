// The `http` generator (beego router, controller and integration tests),
// through the built program on the command line and over its web service,
// on the bundled example package and on a small fixture package.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "support.h"
#include "support/oracles.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;

// Both ways of starting the program receive this map: RunQuorvel for a command line and
// HttpProgram for the web service. A difference between the files they write therefore can't come
// from different keys.
const std::map<std::string, std::string> kFixedKey = {{"QUORVEL_XSRF_KEY", "abcdefghijklmnopqrstuvwxyz01234"}};

// Runs one generation and returns its exit status and output for the caller to judge; nothing is
// asserted here. The options of gen come before the word http and the caller's flags after it, so
// {"--sfn", "order", "--rn", "order"} gives gen -e DESIGN -c OUT -n shop http --sfn order --rn
// order. The callers end outDir with a slash and find the results in a folder below it named after
// the package, such as OUT/shop.
RunResult GenHttp(const std::string& designDir, const std::string& package, const std::string& outDir,
                  const std::vector<std::string>& flags) {
  std::vector<std::string> args = {"gen", "-e", designDir, "-c", outDir, "-n", package, "http"};
  args.insert(args.end(), flags.begin(), flags.end());
  return RunQuorvel(args, kFixedKey);
}

// Fails the test (with the file's text) unless every piece is in the file.
void ExpectContains(const std::string& file, const std::vector<std::string>& pieces) {
  // Each piece is searched for from the start of the text, so the order of the pieces isn't
  // checked. Lines that must follow each other have to be joined in one piece, as the Router lines
  // are.
  std::string text = ReadFile(file);
  // An empty text ends the check here, before each piece is reported missing. The assertion leaves
  // only this helper, so the calling test goes on with its next file.
  ASSERT_FALSE(text.empty()) << file;
  for (const auto& p : pieces) EXPECT_NE(text.find(p), std::string::npos) << "missing: " << p << "\n" << text;
}

// Passes when both formatters would leave every Go file under root as it is: with -l they print
// the names of files they would change, so the expected output is empty. A tool that isn't usable
// on the machine is passed over without a failure, and the test then rests on its text comparisons
// alone.
void ExpectGoToolsListNothing(const std::string& root) {
  struct Case {
    std::string name, tool;
  } cases[] = {{"gofmt", "gofmt -e -l"}, {"goimports", "goimports -l"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    if (!::quorvel::testing::Usable(::quorvel::testing::Tool(c.name))) continue;
    int status = 0;
    EXPECT_EQ(Pipe(c.tool + " '" + root + "'", "", &status), "");
    // The status is needed besides the output, because a file that doesn't parse makes gofmt exit
    // with a nonzero status instead of being listed as badly formatted.
    EXPECT_EQ(status, 0);
  }
}

// ---- the bundled example package ----------------------------------------

struct ShopCase {
  // Serves as both the service name and the route name: it is passed to --sfn and --rn on the
  // command line and to both name fields of the web request.
  std::string route;
  // Relative to the package's folder, complete and in the order in which they must be listed,
  // since the tests compare whole vectors. A file added to the generator's output has to be added
  // here at its place.
  std::vector<std::string> paths;
  // Not every path needs an entry: the list, remove and update tests of customer are expected to
  // exist, but no text of theirs is checked.
  std::map<std::string, std::vector<std::string>> contents;  // file -> pieces
};

// The expected output for the example package, shared by the command line test and the web service
// test. One route appears in two spellings: the router has /customers/:customerId, while the
// generated test requests /customers/{customerId}. In a seeding statement the id column takes
// DEFAULT and the others take placeholders, so the eight columns of customers need seven
// arguments, from "testCustomerId" to "testVersion". A generated request body holds type names as
// its values, for example "tags": "array".
const std::vector<ShopCase>& ShopCases() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for all tests that loop over it.
  static const std::vector<ShopCase> cases = {
      {"customer",
       {"pkg/port/beego/controllers/customer_controller.go", "pkg/port/beego/routers/customer_router.go",
        "test/integration/beego/customer/create_customer_test.go",
        "test/integration/beego/customer/customer_suite_test.go",
        "test/integration/beego/customer/get_customer_test.go",
        "test/integration/beego/customer/list_customer_test.go",
        "test/integration/beego/customer/remove_customer_test.go",
        "test/integration/beego/customer/update_customer_test.go"},
       {{"pkg/port/beego/routers/customer_router.go",
         {"package routers\n", "\t\"example.com/shop/pkg/port/beego/controllers\"\n",
          "\tbeego.Router(\"/customers/\", &controllers.CustomerController{}, \"Post:CreateCustomer\")\n"
          "\tbeego.Router(\"/customers/:customerId\", &controllers.CustomerController{}, \"Get:GetCustomer\")\n"
          "\tbeego.Router(\"/customers/:customerId\", &controllers.CustomerController{}, \"Put:UpdateCustomer\")\n"
          "\tbeego.Router(\"/customers/:customerId\", &controllers.CustomerController{}, \"Delete:RemoveCustomer\")\n"
          "\tbeego.Router(\"/customers/\", &controllers.CustomerController{}, \"Get:ListCustomer\")\n}\n"}},
        {"pkg/port/beego/controllers/customer_controller.go",
         {"type CustomerController struct {\n\tbeego.Controller\n}\n",
          "\t\"example.com/shop/pkg/application/customer/command\"\n",
          "\t\"github.com/quorvel/morvath/web/beego/utils\"\n",
          "func (controller *CustomerController) CreateCustomer() {\n"
          "\tcustomerService := service.NewCustomerService(nil)\n"
          "\tcreateCustomerCommand := &command.CreateCustomerCommand{}\n"
          "\trequestBody, _ := controller.Ctx.Input.GetData(\"requestBody\").([]byte)\n"
          "\t_ = json.Unmarshal(requestBody, createCustomerCommand)\n"
          "\tdata, err := customerService.CreateCustomer(createCustomerCommand)\n"
          "\tvar response utils.JsonResponse\n"
          "\tif err != nil {\n\t\tresponse = utils.ResponseError(controller.Ctx, err)\n"
          "\t} else {\n\t\tresponse = utils.ResponseData(controller.Ctx, data)\n\t}\n"
          "\tcontroller.Data[\"json\"] = response\n\tcontroller.ServeJSON()\n}\n",
          "\tgetCustomerQuery := &query.GetCustomerQuery{}\n"
          "\tcustomerId := controller.GetString(\":customerId\")\n"
          "\tgetCustomerQuery.CustomerId = customerId\n"
          "\tdata, err := customerService.GetCustomer(getCustomerQuery)\n",
          // a command reads the body, then the path parameters over it
          "\t_ = json.Unmarshal(requestBody, updateCustomerCommand)\n"
          "\tcustomerId := controller.GetString(\":customerId\")\n"
          "\tupdateCustomerCommand.CustomerId = customerId\n"}},
        {"test/integration/beego/customer/customer_suite_test.go",
         {"package customer\n", "func TestCustomer(t *testing.T) {\n\tRegisterFailHandler(Fail)\n"
                                "\tRunSpecs(t, \"Beego Port Customer Correlations Test Case Suite\")\n}\n",
          "var handler http.Handler\nvar server *httptest.Server\n",
          "\thandler = beego.BeeApp.Handlers\n\tserver = httptest.NewServer(handler)\n", "\tserver.Close()\n",
          "\t_ \"example.com/shop/pkg/port/beego\"\n"}},
        {"test/integration/beego/customer/create_customer_test.go",
         {"var _ = Describe(\"创建顾客\", func() {\n\tDescribe(\"提交数据创建顾客\", func() {\n"
          "\t\tContext(\"提交正确的新顾客数据\", func() {\n\t\t\tIt(\"返回顾客数据\", func() {\n",
          "\t\t\t\tbody := map[string]interface{}{\n\t\t\t\t\t\"customerId\": \"string\",\n"
          "\t\t\t\t\t\"name\":       \"string\",\n\t\t\t\t\t\"email\":      \"string\",\n"
          "\t\t\t\t\t\"tags\":       \"array\",\n\t\t\t\t}\n\t\t\t\thttpExpect.POST(\"/customers/\").\n"
          "\t\t\t\t\tWithJSON(body).\n",
          "\t\t\t\t\tContainsKey(\"id\").\n\t\t\t\t\tValueNotEqual(\"id\", BeZero())\n",
          "_, err := pG.DB.Exec(\"DELETE FROM customers WHERE true\")\n"}},
        {"test/integration/beego/customer/get_customer_test.go",
         {"\tvar customerId int64\n", "\t\t\tpg.Scan(&customerId),\n",
          "\t\t\t\"INSERT INTO customers (id, customer_id, name, email, tags, address, created_at, version) VALUES "
          "(DEFAULT, ?, ?, ?, ?, ?, ?, ?) RETURNING id\",\n"
          "\t\t\t\"testCustomerId\", \"testName\", \"testEmail\", \"testTags\", \"testAddress\", \"testCreatedAt\", "
          "\"testVersion\")\n",
          "\tDescribe(\"根据customerId参数返回顾客\", func() {\n\t\tContext(\"传入有效的customerId\", func() {\n"
          "\t\t\tIt(\"返回顾客数据\", func() {\n",
          "\t\t\t\thttpExpect.GET(\"/customers/{customerId}\").\n\t\t\t\t\tExpect().\n",
          "_, err := pG.DB.Exec(\"DELETE FROM customers WHERE true\")\n"}}}},
      {"order",
       {"pkg/port/beego/controllers/order_controller.go", "pkg/port/beego/routers/order_router.go",
        "test/integration/beego/order/create_order_test.go", "test/integration/beego/order/get_order_test.go",
        "test/integration/beego/order/list_order_test.go", "test/integration/beego/order/order_suite_test.go",
        "test/integration/beego/order/pay_order_test.go", "test/integration/beego/order/remove_order_test.go",
        "test/integration/beego/order/update_order_test.go"},
       {{"pkg/port/beego/routers/order_router.go",
         {"\tbeego.Router(\"/orders/:orderId/pay\", &controllers.OrderController{}, \"Post:PayOrder\")\n"
          "\tbeego.Router(\"/orders/:orderId\", &controllers.OrderController{}, \"Delete:RemoveOrder\")\n"
          "\tbeego.Router(\"/orders/\", &controllers.OrderController{}, \"Get:ListOrder\")\n"}},
        {"pkg/port/beego/controllers/order_controller.go",
         {"\t\"example.com/shop/pkg/application/order/service\"\n",
          "\tlistOrderQuery := &query.ListOrderQuery{}\n"
          "\tcustomerId := controller.GetString(\"customerId\")\n"
          "\tlistOrderQuery.CustomerId = customerId\n"
          "\toffset, _ := controller.GetInt(\"offset\")\n\tlistOrderQuery.Offset = offset\n"
          "\tlimit, _ := controller.GetInt(\"limit\")\n\tlistOrderQuery.Limit = limit\n"
          "\tdata, err := orderService.ListOrder(listOrderQuery)\n"}},
        {"test/integration/beego/order/order_suite_test.go",
         {"package order\n", "\tRunSpecs(t, \"Beego Port Order Correlations Test Case Suite\")\n"}},
        {"test/integration/beego/order/pay_order_test.go",
         {"var _ = Describe(\"支付订单\", func() {\n\tvar orderId int64\n",
          "\t\t\t\"INSERT INTO orders (id, order_id, customer_id, lines, total, paid, created_at, version) VALUES "
          "(DEFAULT, ?, ?, ?, ?, ?, ?, ?) RETURNING id\",\n",
          "\t\t\t\"testOrderId\", \"testCustomerId\", \"testLines\", \"testTotal\", \"testPaid\", \"testCreatedAt\", "
          "\"testVersion\")\n",
          // a method without a role: its description as the title, no context
          "\tDescribe(\"支付订单\", func() {\n\t\tContext(\"\", func() {\n\t\t\tIt(\"\", func() {\n",
          "\t\t\t\tbody := map[string]interface{}{}\n\t\t\t\thttpExpect.POST(\"/orders/{orderId}/pay\").\n",
          "\t\t\t\t\tValue(\"data\").\n\t\t\t\t\tObject()\n\t\t\t})\n",
          "_, err := pG.DB.Exec(\"DELETE FROM orders WHERE true\")\n"}},
        {"test/integration/beego/order/create_order_test.go",
         {"\t\t\t\t\t\"orderId\":    \"string\",\n\t\t\t\t\t\"customerId\": \"string\",\n"
          "\t\t\t\t\t\"lines\":      \"array\",\n"}},
        {"test/integration/beego/order/list_order_test.go",
         {"\t\t\t\thttpExpect.GET(\"/orders/\").\n"
          "\t\t\t\t\tWithQuery(\"customerId\", \"string\").\n"
          "\t\t\t\t\tWithQuery(\"offset\", \"int\").\n\t\t\t\t\tWithQuery(\"limit\", \"int\").\n"
          "\t\t\t\t\tExpect().\n"}}}},
  };
  return cases;
}

TEST(HttpCommand, WritesRouterControllerAndTestsForEveryExampleService) {
  // Declared outside the loop on purpose: the files of customer and order must end up in one
  // project, for the formatter check over both and for the repeated run at the end.
  TempDir out;
  for (const ShopCase& c : ShopCases()) {
    SCOPED_TRACE(c.route);
    // No --wf is given, so these runs also cover the default framework.
    RunResult r = GenHttp(ExamplesDir(), "shop", out.path() + "/", {"--sfn", c.route, "--rn", c.route});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> want;
    for (const auto& p : c.paths) want.push_back(p);
    // The listing is compared before any content, which catches both missing and surplus files.
    // The prefix passed to ListedPaths makes the result comparable with the relative paths of the
    // table.
    EXPECT_EQ(ListedPaths(r.out, out.path() + "/shop/"), want);
    for (const auto& [file, pieces] : c.contents) {
      SCOPED_TRACE(file);
      ExpectContains(out.path() + "/shop/" + file, pieces);
    }
  }
  // Both services' files side by side, as one generated project holds them.
  ExpectGoToolsListNothing(out.path() + "/shop");
  // Running again writes nothing: every file exists and is skipped.
  RunResult again = GenHttp(ExamplesDir(), "shop", out.path() + "/", {"--sfn", "order", "--rn", "order"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(ListedPaths(again.out, "").empty()) << again.out;
}

// The framework name is matched exactly, so "Beego" counts as another framework and writes
// nothing. It also takes precedence over the route: "gin" with the unknown route "nope" still ends
// with status 0, while the same route under beego is an error. Route names are case-sensitive too,
// which is why "Customer" fails although customer exists.
TEST(HttpCommand, OnlyBeegoWritesAndAnUnknownRouteFails) {
  struct Case {
    std::vector<std::string> flags;
    int status;
    std::string err;
  } cases[] = {
      {{"--sfn", "customer", "--rn", "customer", "--wf", ""}, 0, ""},
      {{"--sfn", "customer", "--rn", "customer", "--wf", "Beego"}, 0, ""},
      {{"--sfn", "customer", "--rn", "nope", "--wf", "gin"}, 0, ""},
      // beego is the flag's default.
      {{"--sfn", "customer", "--rn", "nope"}, 1, "没有名为\"nope\"的http路由模块"},
      {{"--sfn", "customer", "--rn", "Customer", "--wf", "beego"}, 1, "没有名为\"Customer\"的http路由模块"},
  };
  for (const Case& c : cases) {
    // Element 3 is the value of --rn, and the size tells a case with --wf (6 flags) from one
    // without it (4 flags).
    SCOPED_TRACE(c.flags[3] + " " + std::to_string(c.flags.size()));
    TempDir out;
    RunResult r = GenHttp(ExamplesDir(), "shop", out.path() + "/", c.flags);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Compared as a whole, so a successful run must leave the error text empty and a failed one
    // must report this message and nothing else.
    EXPECT_EQ(r.err, c.err);
    // A run that succeeds without writing has an empty list of paths, which comes out as a single
    // line break.
    if (c.status == 0) { EXPECT_EQ(r.out, "\n"); }
    // Holds for both outcomes: neither an ignored framework nor a refused route may leave a file
    // behind.
    EXPECT_TRUE(ListFiles(out.path()).empty());
  }
}

// ---- the web service of the built program -------------------------------

// The program's `http` command on a loopback port, for one test.
class Service {
 public:
  // A port of 0 stands for a program that isn't listening. Tests assert this before their first
  // Post, so that a failed start is reported as such and not as a wrong reply.
  bool up() const { return program_.port() != 0; }

  // The web form of GenHttp. The headers carry what -e, -c and -n carry on the command line, and
  // the JSON body carries what the flags of http carry. The package is fixed to shop, so only the
  // example design can be generated through this method.
  nlohmann::json Post(const std::string& body, const std::string& codePath) const {
    httplib::Client c("127.0.0.1", program_.port());
    // Lets a request wait up to 60 seconds for its answer, as the reply arrives only after the
    // generation has run.
    c.set_read_timeout(60);
    httplib::Headers h = {{"X-Zints-Path", ExamplesDir()}, {"X-Code-Path", codePath}, {"X-Zint-Name", "shop"}};
    auto res = c.Post("/sorvane/api/http", h, body, "application/json");
    // Covers both a failed connection and an HTTP error. The JSON null returned here equals none
    // of the expected replies, and reading "code" from it yields null, which isn't 0, so the
    // caller's comparison fails. A refused generation doesn't take this way: it is answered with
    // HTTP status 200 and carries its 500 in the body.
    if (!res || res->status != 200) return nullptr;
    // The last argument turns exceptions off: a body that isn't JSON becomes a discarded value
    // instead of throwing from here.
    return nlohmann::json::parse(res->body, nullptr, false);
  }

 private:
  // Starts together with the Service object and with the same key as the command runs, so each
  // test that declares a Service has a program of its own.
  HttpProgram program_{kFixedKey};
};

TEST(HttpEndpoint, WritesWhatTheCommandLineWrites) {
  Service service;
  ASSERT_TRUE(service.up());
  for (const ShopCase& c : ShopCases()) {
    SCOPED_TRACE(c.route);
    // Two fresh folders for each route: existing files are skipped, so a shared folder would leave
    // the second run with nothing to write and make the comparison below meaningless.
    TempDir web, cli;
    // The route is put into the JSON text without escaping, which works for the plain names
    // customer and order but not for a name with a quote or a backslash.
    nlohmann::json reply = service.Post(
        R"({"serviceParentModuleName":")" + c.route + R"(","routeName":")" + c.route + R"(","webFramework":"beego"})",
        web.path() + "/");
    // Stops before the file list is read, because an error reply has no "data". The dumped reply
    // then shows the message.
    ASSERT_EQ(reply["code"], 0) << reply.dump();
    std::vector<std::string> listed;
    for (const auto& p : reply["data"]["filePaths"]) listed.push_back(p.get<std::string>());
    std::vector<std::string> want;
    // The service answers with full paths, so the expected ones get the output folder and the
    // package name in front. The command line tests go the other way and cut that prefix off.
    for (const auto& p : c.paths) want.push_back(web.path() + "/shop/" + p);
    EXPECT_EQ(listed, want);
    RunResult r = GenHttp(ExamplesDir(), "shop", cli.path() + "/", {"--sfn", c.route, "--rn", c.route});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& p : c.paths) {
      SCOPED_TRACE(p);
      // Only equality is checked here. What the files must contain is checked on the command
      // line's output in WritesRouterControllerAndTestsForEveryExampleService, and through this
      // comparison it holds for the web service as well.
      EXPECT_EQ(ReadFile(web.path() + "/shop/" + p), ReadFile(cli.path() + "/shop/" + p));
    }
  }
}

// The default differs from that of the command line: a request without webFramework, the first
// case, writes nothing, whereas a command without --wf generates for beego. The other two cases
// repeat the command line's rules, with "Beego" ignored before the unknown route is noticed and
// "beego" reporting it.
TEST(HttpEndpoint, EmptyWebFrameworkWritesNothingAndAnUnknownRouteFails) {
  Service service;
  ASSERT_TRUE(service.up());
  struct Case {
    std::string body;
    // Compared as a complete object, so an additional field fails the test. A refusal has only
    // code and msg, while a run that writes nothing still has data with an empty list.
    nlohmann::json reply;
  } cases[] = {
      {R"({"serviceParentModuleName":"customer","routeName":"customer"})",
       {{"code", 0}, {"data", {{"filePaths", nlohmann::json::array()}}}, {"msg", "ok"}}},
      {R"({"serviceParentModuleName":"customer","routeName":"nope","webFramework":"Beego"})",
       {{"code", 0}, {"data", {{"filePaths", nlohmann::json::array()}}}, {"msg", "ok"}}},
      {R"({"serviceParentModuleName":"customer","routeName":"nope","webFramework":"beego"})",
       {{"code", 500}, {"msg", "没有名为\"nope\"的http路由模块"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TempDir out;
    EXPECT_EQ(service.Post(c.body, out.path() + "/"), c.reply);
    EXPECT_TRUE(ListFiles(out.path()).empty());
  }
}

// ---- a small fixture package ----------------------------------------------

// The service user with the schema user (id, name, age), a schema Address
// (city), and endpoints for every role, parameter type and method form. The
// command audit selects no pattern of the service and is put with a body.
void WriteUserPackage(const TempDir& dir, bool withAudit = true) {
  // The design package demo is laid down first and filled by the writes below. withAudit controls
  // two places, the method file of audit and its endpoint in the HTTP file, and they have to
  // change together so that no endpoint names an undefined method.
  WriteDesignPackage(dir.path(), "demo", "demo");
  // The order of the attributes is the order of the columns in the seeding statement, INSERT INTO
  // users (id, name, age). The id takes DEFAULT, which leaves "testName" and "testAge" as the
  // arguments.
  dir.Write("demo/schemas/user.yaml", R"(version: v1
kind: Schema
metadata:
  name: user
  description: 用户
  attributes:
    - name: id
      type:
        primitive: int64
    - name: name
      type:
        primitive: string
    - name: age
      type:
        primitive: int
)");
  // Has no id and starts with a capital letter, and the schema tests use both: its table is
  // addresss, its variable AddressId, and its only column becomes a placeholder. As a payload type
  // it is flattened, so the request body for createUser holds "city" and not "address".
  dir.Write("demo/schemas/Address.yaml", R"(version: v1
kind: Schema
metadata:
  name: Address
  description: 地址
  attributes:
    - name: city
      type:
        primitive: string
)");
  dir.Write("demo/services/user/service.yaml", "version: v1\nkind: Service\nmetadata:\n  name: user\n");
  // Writes one method file. The description goes into the YAML as it stands, so a caller with
  // special characters must pass it already quoted. The payload has to consist of complete lines
  // indented for their place, as child returns them.
  auto method = [&](const std::string& name, const std::string& type, const std::string& description,
                    const std::string& payload) {
    dir.Write("demo/services/user/methods/" + name + ".yaml",
              "version: v1\nkind: Method\nmetadata:\n  name: " + name + "\n  type: " + type +
                  "\n  description: " + description + "\n  payload:\n" + payload);
  };
  // Gives one payload item. typeLines needs eight leading spaces and a final line break, otherwise
  // items joined with + would no longer form valid YAML.
  auto child = [](const std::string& name, const std::string& typeLines) {
    return "    - name: " + name + "\n      type:\n" + typeLines;
  };
  const std::string int64Type = "        primitive: int64\n";
  method("createUser", "command", "创建用户",
         child("name", "        primitive: string\n") + child("address", "        schema: Address\n"));
  method("getUser", "query", "查询用户", child("id", int64Type));
  method("listUser", "query", "列出用户",
         child("offset", "        primitive: int\n") + child("limit", "        primitive: int\n"));
  // A description with a quote and a line break.
  method("removeUser", "command", "\"移除\\\"用户\\\"\\n第二行\"",
         child("id", int64Type) + child("force", "        primitive: boolean\n"));
  if (withAudit) method("audit", "command", "审计", child("note", "        primitive: string\n"));
  // One child for each kind of getter, plus two awkward names: type is a Go keyword, and data is
  // already the result variable of the generated method. They are expected as typeParam and
  // dataParam, while flag and count keep their names.
  method("search", "query", "搜索",
         child("type", "        primitive: string\n") + child("flag", "        primitive: boolean\n") +
             child("count", "        primitive: uint\n") + child("ratio", "        primitive: float32\n") +
             child("at", "        primitive: datetime\n") + child("raw", "        primitive: bytes\n") +
             child("tags", "        array: string\n") + child("data", int64Type) +
             child("lines", "        array: int\n"));
  // The eight spaces match the params lists of the HTTP file below, which is the only place these
  // lines fit.
  auto param = [](const std::string& name) { return "        - name: " + name + "\n"; };
  // The base path and the route are joined and the braces rewritten, so /users with /{id} becomes
  // /users/:id in the router, and /users with / becomes /users/. Path parameters are recognised
  // from the route alone; params lists only the query parameters. The Router lines come out in the
  // order of these endpoints.
  dir.Write("demo/api/http/user.yaml", R"(version: v1
kind: HttpApi
metadata:
  service: user
  path: /users
  endpoints:
    - method: createUser
      route:
        post: /
    - method: getUser
      route:
        get: /{id}
    - method: listUser
      route:
        get: /
      params:
)" + param("offset") + param("limit") + R"(    - method: removeUser
      route:
        delete: /{id}
      params:
)" + param("force") + (withAudit ? "    - method: audit\n      route:\n        put: /audit\n" : "") +
                                          R"(    - method: search
      route:
        trace: /search/{type}
      params:
)" + param("flag") + param("count") + param("ratio") + param("at") + param("raw") + param("tags") + param("data") +
                                          param("lines"));
  // A second HTTP service whose base path holds a quote.
  dir.Write("demo/api/http/odd.yaml", R"(version: v1
kind: HttpApi
metadata:
  service: user
  path: '/odd"x'
  endpoints:
    - method: getUser
      route:
        get: /{id}
)");
}

TEST(HttpCommand, FixtureRolesParametersAndMethods) {
  TempDir design, out;
  WriteUserPackage(design);
  RunResult r = GenHttp(design.path() + "/", "demo", out.path() + "/", {"--sfn", "user", "--rn", "user"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string root = out.path() + "/demo/";
  // The expected order is that of the paths and not of the endpoints: audit_test.go comes first
  // among the tests although audit is the fifth endpoint.
  EXPECT_EQ(ListedPaths(r.out, root),
            (std::vector<std::string>{"pkg/port/beego/controllers/user_controller.go",
                                      "pkg/port/beego/routers/user_router.go",
                                      "test/integration/beego/user/audit_test.go",
                                      "test/integration/beego/user/create_user_test.go",
                                      "test/integration/beego/user/get_user_test.go",
                                      "test/integration/beego/user/list_user_test.go",
                                      "test/integration/beego/user/remove_user_test.go",
                                      "test/integration/beego/user/search_test.go",
                                      "test/integration/beego/user/user_suite_test.go"}));
  struct Case {
    std::string file;
    // The pieces for the controller follow from the parameter types. A uint has no getter of its
    // own width, so count is read with GetUint64 and converted by uint(count). An array of strings
    // uses GetStrings, which returns one result, and an array of int arrives as text that is
    // decoded as JSON. Titles follow from the method name: getUser gets the sentences of a lookup,
    // while audit and search match no pattern and use their description.
    std::vector<std::string> pieces;
    // Texts that must not occur in the file. GetUint( includes the parenthesis so that the wanted
    // GetUint64( doesn't match it. The entry for force holds because a command takes its query
    // parameters from nowhere in the controller, and INSERT INTO is excluded from the create test
    // because nothing is seeded there.
    std::vector<std::string> absent;
  } cases[] = {
      {"pkg/port/beego/routers/user_router.go",
       {"\tbeego.Router(\"/users/\", &controllers.UserController{}, \"Post:CreateUser\")\n"
        "\tbeego.Router(\"/users/:id\", &controllers.UserController{}, \"Get:GetUser\")\n"
        "\tbeego.Router(\"/users/\", &controllers.UserController{}, \"Get:ListUser\")\n"
        "\tbeego.Router(\"/users/:id\", &controllers.UserController{}, \"Delete:RemoveUser\")\n"
        "\tbeego.Router(\"/users/audit\", &controllers.UserController{}, \"Put:Audit\")\n"
        "\tbeego.Router(\"/users/search/:type\", &controllers.UserController{}, \"Trace:Search\")\n}\n"},
       {}},
      {"pkg/port/beego/controllers/user_controller.go",
       {// A path parameter of a query, with the getter of its type.
        "\tgetUserQuery := &query.GetUserQuery{}\n\tid, _ := controller.GetInt64(\":id\")\n"
        "\tgetUserQuery.Id = id\n\tdata, err := userService.GetUser(getUserQuery)\n",
        "\toffset, _ := controller.GetInt(\"offset\")\n\tlistUserQuery.Offset = offset\n"
        "\tlimit, _ := controller.GetInt(\"limit\")\n\tlistUserQuery.Limit = limit\n",
        // A command reads its path parameters only.
        "\t_ = json.Unmarshal(requestBody, removeUserCommand)\n\tid, _ := controller.GetInt64(\":id\")\n"
        "\tremoveUserCommand.Id = id\n\tdata, err := userService.RemoveUser(removeUserCommand)\n",
        // A command without parameters: its body only.
        "func (controller *UserController) Audit() {\n\tuserService := service.NewUserService(nil)\n"
        "\tauditCommand := &command.AuditCommand{}\n"
        "\trequestBody, _ := controller.Ctx.Input.GetData(\"requestBody\").([]byte)\n"
        "\t_ = json.Unmarshal(requestBody, auditCommand)\n\tdata, err := userService.Audit(auditCommand)\n",
        // Getters that exist, each with the number of results it returns.
        "\ttypeParam := controller.GetString(\":type\")\n\tsearchQuery.Type = typeParam\n",
        "\tflag, _ := controller.GetBool(\"flag\")\n\tsearchQuery.Flag = flag\n",
        "\tcount, _ := controller.GetUint64(\"count\")\n\tsearchQuery.Count = uint(count)\n",
        "\tratio, _ := controller.GetFloat(\"ratio\")\n\tsearchQuery.Ratio = float32(ratio)\n",
        "\tat, _ := time.Parse(time.RFC3339, controller.GetString(\"at\"))\n\tsearchQuery.At = at\n",
        "\traw := controller.GetString(\"raw\")\n\tsearchQuery.Raw = []byte(raw)\n",
        "\ttags := controller.GetStrings(\"tags\")\n\tsearchQuery.Tags = tags\n",
        "\tdataParam, _ := controller.GetInt64(\"data\")\n\tsearchQuery.Data = dataParam\n",
        "\tlines := controller.GetString(\"lines\")\n\t_ = json.Unmarshal([]byte(lines), &searchQuery.Lines)\n",
        "\t\"time\"\n"},
       {"GetBool(\"force\")", "GetBoolean", "GetFloat32", "GetDatetime", "GetUint(", "GetArray"}},
      {"test/integration/beego/user/create_user_test.go",
       {"\tDescribe(\"提交数据创建用户\", func() {\n\t\tContext(\"提交正确的新用户数据\", func() {\n"
        "\t\t\tIt(\"返回用户数据\", func() {\n",
        "\t\t\t\tbody := map[string]interface{}{\n\t\t\t\t\t\"name\": \"string\",\n\t\t\t\t\t\"city\": "
        "\"string\",\n\t\t\t\t}\n\t\t\t\thttpExpect.POST(\"/users/\").\n\t\t\t\t\tWithJSON(body).\n",
        "\t\t\t\t\tValueNotEqual(\"id\", BeZero())\n"},
       {"userId", "INSERT INTO"}},
      {"test/integration/beego/user/get_user_test.go",
       {"\tvar userId int64\n",
        "\t\t\tpg.Scan(&userId),\n"
        "\t\t\t\"INSERT INTO users (id, name, age) VALUES (DEFAULT, ?, ?) RETURNING id\",\n"
        "\t\t\t\"testName\", \"testAge\")\n",
        "\tDescribe(\"根据userId参数返回用户\", func() {\n\t\tContext(\"传入有效的userId\", func() {\n"
        "\t\t\tIt(\"返回用户数据\", func() {\n",
        "\t\t\t\thttpExpect.GET(\"/users/{id}\").\n\t\t\t\t\tExpect().\n",
        "\t\t\t\t\tValue(\"data\").\n\t\t\t\t\tObject()\n\t\t\t})\n",
        "_, err := pG.DB.Exec(\"DELETE FROM users WHERE true\")\n"},
       {"WithJSON"}},
      {"test/integration/beego/user/list_user_test.go",
       {"\tDescribe(\"根据参数返回用户列表\", func() {\n\t\tContext(\"传入有效的参数\", func() {\n"
        "\t\t\tIt(\"返回用户数据列表\", func() {\n",
        "\t\t\t\t\tWithQuery(\"offset\", \"int\").\n\t\t\t\t\tWithQuery(\"limit\", \"int\").\n",
        "\t\t\t\t\tObject().\n\t\t\t\t\tContainsKey(\"count\").\n\t\t\t\t\tValueEqual(\"count\", 1).\n"
        "\t\t\t\t\tContainsKey(\"users\").\n\t\t\t\t\tValue(\"users\").\n\t\t\t\t\tArray()\n"},
       {}},
      {"test/integration/beego/user/remove_user_test.go",
       {"var _ = Describe(\"移除\\\"用户\\\"\\n第二行\", func() {\n",
        "\tDescribe(\"根据参数移除\\\"用户\\\"\\n第二行\", func() {\n"
        "\t\tContext(\"传入有效的userId\", func() {\n\t\t\tIt(\"返回被移除用户的数据\", func() {\n",
        "\t\t\t\thttpExpect.DELETE(\"/users/{id}\").\n\t\t\t\t\tWithQuery(\"force\", \"boolean\").\n"},
       {"WithJSON", "body :="}},
      {"test/integration/beego/user/audit_test.go",
       {"var _ = Describe(\"审计\", func() {\n",
        "\tDescribe(\"审计\", func() {\n\t\tContext(\"\", func() {\n\t\t\tIt(\"\", func() {\n",
        "\t\t\t\tbody := map[string]interface{}{\n\t\t\t\t\t\"note\": \"string\",\n\t\t\t\t}\n"
        "\t\t\t\thttpExpect.PUT(\"/users/audit\").\n\t\t\t\t\tWithJSON(body).\n"},
       {}},
      {"test/integration/beego/user/search_test.go",
       {"\t\t\t\thttpExpect.Request(\"TRACE\", \"/users/search/{type}\").\n\t\t\t\t\tWithQuery(\"flag\", \"boolean\").\n"},
       {}},
      {"test/integration/beego/user/user_suite_test.go",
       {"\tRunSpecs(t, \"Beego Port User Correlations Test Case Suite\")\n", "\t_ \"example.com/demo/pkg/infrastructure/pg\"\n"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ExpectContains(root + c.file, c.pieces);
    // An empty text would satisfy all the absences, but the ExpectContains call before it has then
    // already failed the test.
    std::string text = ReadFile(root + c.file);
    for (const auto& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << a << "\n" << text;
  }
  ExpectGoToolsListNothing(root);
}

TEST(HttpCommand, SchemaChoiceDecidesTheSeedingAndCleaningStatements) {
  struct Case {
    // Only the choice of service and schema; the route is the same for all cases and is added in
    // the loop.
    std::vector<std::string> flags;
    // Table and variable derive from the schema's name: user gives users and userId, Address gives
    // addresss and AddressId, and without a schema only the endings remain, s and Id. args is the
    // line after the statement. It is empty when there are no values, and insert then contains the
    // closing quote and parenthesis itself.
    std::string insert, args, remove, idVariable;
  } cases[] = {
      // The schema named like the bound service.
      {{"--sfn", "nothing"}, "INSERT INTO users (id, name, age) VALUES (DEFAULT, ?, ?) RETURNING id",
       "\"testName\", \"testAge\")", "DELETE FROM users WHERE true", "userId"},
      // The named schema; without an id, every column is a placeholder.
      {{"--sfn", "nothing", "--sn", "Address"}, "INSERT INTO addresss (city) VALUES (?) RETURNING id",
       "\"testCity\")", "DELETE FROM addresss WHERE true", "AddressId"},
      // A named schema that does not exist: no schema, no fallback.
      {{"--sfn", "user", "--sn", "missing"}, "INSERT INTO s () VALUES () RETURNING id\")", "",
       "DELETE FROM s WHERE true", "Id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.back());
    // New folders for each case are required. All cases write the same get_user_test.go, and in a
    // shared folder the first one would be kept and checked against the later expectations.
    TempDir design, out;
    WriteUserPackage(design);
    std::vector<std::string> flags = c.flags;
    flags.insert(flags.end(), {"--rn", "user"});
    RunResult r = GenHttp(design.path() + "/", "demo", out.path() + "/", flags);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> pieces = {"\"" + c.insert, "_, err := pG.DB.Exec(\"" + c.remove + "\")\n",
                                       "\tvar " + c.idVariable + " int64\n", "pg.Scan(&" + c.idVariable + ")"};
    // The arguments stand on a line of their own, three tabs deep. With empty args this piece
    // would be nothing but tabs and a line break, which the generated file needn't contain.
    if (!c.args.empty()) pieces.push_back("\t\t\t" + c.args + "\n");
    ExpectContains(out.path() + "/demo/test/integration/beego/user/get_user_test.go", pieces);
    ExpectGoToolsListNothing(out.path() + "/demo");
  }
}

TEST(HttpCommand, QuotesInARoutePathStayInsideTheGoLiterals) {
  TempDir design, out;
  WriteUserPackage(design);
  // The route odd is bound to the service user, so this run also shows where names come from: the
  // files and OddController follow the route, while the method GetUser and its test file follow
  // the service.
  RunResult r = GenHttp(design.path() + "/", "demo", out.path() + "/", {"--sfn", "user", "--rn", "odd"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string root = out.path() + "/demo/";
  // In the design the base path is /odd"x. Written into a Go string the quote needs a backslash,
  // as without it the literal would end after /odd and the source wouldn't parse. The request in
  // the generated test needs the same escape.
  ExpectContains(root + "pkg/port/beego/routers/odd_router.go",
                 {"\tbeego.Router(\"/odd\\\"x/:id\", &controllers.OddController{}, \"Get:GetUser\")\n"});
  ExpectContains(root + "test/integration/beego/odd/get_user_test.go", {"\t\t\t\thttpExpect.GET(\"/odd\\\"x/{id}\").\n"});
  ExpectGoToolsListNothing(root);
}

// Design names that are no Go identifiers (a hyphen in an HTTP API file
// name and a method name) still give sources that parse: the folders keep
// the names, the package clause and the locals get Go forms. A schema name
// whose table name is no SQL name (order-lines reads as a subtraction) is
// refused before anything is written.
TEST(HttpCommand, NamesThatAreNoGoIdentifiersGiveParsingSources) {
  TempDir design, out;
  WriteUserPackage(design);
  design.Write("demo/services/user/methods/list-all.yaml",
               "version: v1\nkind: Method\nmetadata:\n  name: list-all\n  type: query\n  description: 全部\n"
               "  payload:\n    - name: x\n      type:\n        primitive: string\n");
  // Both schemas are in the design for both runs, so a name that can't be a table name matters
  // only when --sn selects it. The name orderLine passes because its table is order_lines.
  for (const std::string schema : {"order-line", "orderLine"}) {
    design.Write("demo/schemas/" + schema + ".yaml", "version: v1\nkind: Schema\nmetadata:\n  name: " + schema +
                                                         "\n  attributes:\n    - name: id\n"
                                                         "      type:\n        primitive: int64\n");
  }
  design.Write("demo/api/http/user-api.yaml",
               "version: v1\nkind: HttpApi\nmetadata:\n  service: user\n  path: /api\n  endpoints:\n"
               "    - method: list-all\n      route:\n        get: /all\n      params:\n        - name: x\n");
  RunResult refused = GenHttp(design.path() + "/", "demo", out.path() + "/",
                              {"--sfn", "user", "--rn", "user-api", "--sn", "order-line"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "schema名称不能用作SQL标识符: \"order-line\"");
  // Even the package folder must be missing, which shows that the name is refused before the first
  // write. The accepted run below can therefore use the same output folder.
  EXPECT_FALSE(fs::exists(out.path() + "/demo"));
  RunResult r = GenHttp(design.path() + "/", "demo", out.path() + "/",
                        {"--sfn", "user", "--rn", "user-api", "--sn", "orderLine"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string root = out.path() + "/demo/";
  // File and folder names keep the hyphens of user-api and list-all unchanged. The checks that
  // follow cover the Go forms: UserApi and ListAll for types and methods, listAll at the start of
  // locals, and user_api for the package clause.
  EXPECT_EQ(ListedPaths(r.out, root),
            (std::vector<std::string>{"pkg/port/beego/controllers/user-api_controller.go",
                                      "pkg/port/beego/routers/user-api_router.go",
                                      "test/integration/beego/user-api/list-all_test.go",
                                      "test/integration/beego/user-api/user-api_suite_test.go"}));
  ExpectContains(root + "pkg/port/beego/controllers/user-api_controller.go",
                 {"func (controller *UserApiController) ListAll() {\n", "\tlistAllQuery := &query.ListAllQuery{}\n",
                  "\tx := controller.GetString(\"x\")\n\tlistAllQuery.X = x\n"});
  ExpectContains(root + "test/integration/beego/user-api/user-api_suite_test.go",
                 {"package user_api\n", "func TestUserApi(t *testing.T) {\n"});
  ExpectContains(root + "test/integration/beego/user-api/list-all_test.go",
                 {"package user_api\n", "\tvar orderLineId int64\n",
                  "\"INSERT INTO order_lines (id) VALUES (DEFAULT) RETURNING id\")\n"});
  ExpectGoToolsListNothing(root);
}

// The repository starts every import path of the generated sources: a Go
// module path. The project's name goes into no file of this generator.
TEST(HttpCommand, OnlyARepositoryThatCanBeAnImportPathIsAccepted) {
  struct Case {
    // Both strings are inserted into the YAML as they are, so the single quotes belong to YAML and
    // not to the value: 'example.com/"x' is the repository example.com/"x, which the message shows
    // with the quote escaped. Refused are a quote, a space, characters outside ASCII, an empty
    // last element and an element starting with a dot. Hyphen, underscore and tilde are accepted.
    // The name '../up' passes because only the repository is checked.
    std::string name, repository;
    int status;
    std::string err;
  } cases[] = {
      {"'../up'", "example.com/demo", 0, ""},
      {"demo", "'example.com/\"x'", 1, "项目仓库路径不能用作Go模块路径: \"example.com/\\\"x\""},
      {"demo", "'example.com/my demo'", 1, "项目仓库路径不能用作Go模块路径: \"example.com/my demo\""},
      {"demo", "example.com/演示", 1, "项目仓库路径不能用作Go模块路径: \"example.com/演示\""},
      {"demo", "'example.com/a\"b+PWNED'", 1, "项目仓库路径不能用作Go模块路径: \"example.com/a\\\"b+PWNED\""},
      {"demo", "example.com/", 1, "项目仓库路径不能用作Go模块路径: \"example.com/\""},
      {"demo", "example.com/.x", 1, "项目仓库路径不能用作Go模块路径: \"example.com/.x\""},
      {"demo", "git.example.com/a-b_c~d/v2", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repository);
    TempDir design, out;
    WriteUserPackage(design);
    // Has to follow WriteUserPackage, so that this project file is the one in place when the
    // program runs.
    design.Write("demo/project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: " + c.name +
                                          "\n  repository: " + c.repository + "\n");
    RunResult r = GenHttp(design.path() + "/", "demo", out.path() + "/", {"--sfn", "user", "--rn", "user"});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    // Files exist exactly when the run succeeds: a refused repository must leave the folder empty,
    // and an accepted one must have written something.
    EXPECT_EQ(ListFiles(out.path()).empty(), c.status != 0);
  }
}

// The generated port and tests type-check against stand-ins for the
// libraries they import (tests/sorvane/go_stubs): every getter, builder and
// matcher they call exists and returns what the generated code expects.
TEST(HttpCommand, GeneratedPortAndTestsTypeCheck) {
  QUORVEL_NEED_ORACLE(go, ::quorvel::testing::Tool("go"));
  struct Case {
    std::string package;
    std::vector<std::string> routes;
  } cases[] = {{"shop", {"customer", "order"}}, {"demo", {"user"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    // Used as a GOPATH, where a package is found under src followed by its import path. Each case
    // gets its own, with a fresh copy of the stub libraries beside the generated code.
    TempDir gopath, design;
    fs::copy(std::string(QUORVEL_SOURCE_DIR) + "/tests/sorvane/go_stubs/src", gopath.path() + "/src",
             fs::copy_options::recursive);
    std::string designDir = ExamplesDir();
    if (c.package == "demo") {
      // Passes false, so the package checked here is generated without the audit method and its
      // endpoint.
      WriteUserPackage(design, false);
      designDir = design.path() + "/";
    }
    for (const auto& route : c.routes) {
      // The output folder is chosen so that shop lands in src/example.com/shop, the place that
      // imports such as example.com/shop/pkg/port/beego/controllers are resolved to. Both routes
      // of shop go into the same tree, so their controllers are type-checked together as one
      // package.
      RunResult r = GenHttp(designDir, c.package, gopath.path() + "/src/example.com/", {"--sfn", route, "--rn", route});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    int status = 0;
    // go vet is used because it type-checks test files as well, which go build leaves out.
    // GO111MODULE=off makes the go command resolve imports through the GOPATH instead of looking
    // for a go.mod, and the empty GOFLAGS drops settings of the caller's environment. The build
    // cache lies in the binary directory, outside the temporary folder, so later runs can reuse
    // it.
    std::string out = Pipe("cd '" + gopath.path() + "/src/example.com/" + c.package + "' && GOPATH='" + gopath.path() +
                               "' GO111MODULE=off GOFLAGS= GOCACHE='" QUORVEL_BINARY_DIR "/gocache' go vet ./pkg/port/... ./test/...",
                           "", &status);
    EXPECT_EQ(status, 0) << out;
    // Output counts as a failure even when the status is 0, so a message from the go command can't
    // go unnoticed.
    EXPECT_EQ(out, "");
  }
}

}  // namespace
}  // namespace quorvel::sorvane::testing
