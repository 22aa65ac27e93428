// The ScalaTest integration test of the route class: journal and snapshot
// tables prepared, a one-node cluster joined, the shard region and the
// service actor started, requests sent through the route for every endpoint.
#include <algorithm>
#include <cctype>

#include "codegen/policy/policy.h"
#include "kindrel/codegen/generator/http/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"
#include "platform/gostr/gostr.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace policy = ::quorvel::codegen::policy;

namespace {

// Pieces of the cases; inside them "." is the endpoint, $h the HTTP
// service's name, $v the service's name.
// A request's query; an empty one typed, since Uri.Query's overloads leave
// Map() no type.
constexpr std::string_view kQueryMap =
    "{{ if .QueryParamsMapDef }}Map({{ .QueryParamsMapDef }}){{ else }}Map.empty[String, String]{{ end }}";
// The text starts on the line where a request's argument list closes and leaves the check block
// open for the case's assertions; kCaseEnd closes it. Failure cases use it as well, so an error
// reply is still expected with HTTP status OK, and its error code is read from the reply's own
// code field.
constexpr std::string_view kRouteCheck = R"( ~> route.{{ scalaName $h "Route" }}() ~> check {
          status.shouldBe(StatusCodes.OK)
)";

// A request with a JSON body, to the target (a path or a Uri).
std::string BodyRequest(const std::string& target) {
  // The range moves "." from the endpoint to one body parameter, so .FirstLowerName in the loop is
  // the parameter's name and not the method's. The target goes in as template text and may hold
  // template actions of its own.
  return "        {{ .HttpMethod }}(\n          " + target + R"(,
          HttpEntity(
            ContentTypes.`application/json`,
            """{
{{- range .CommandParams }}
              "{{ .FirstLowerName }}": "{{ .ParamType }}",
{{- end }}
            }"""
          ),
        ))" + std::string(kRouteCheck);
}
// The path lands in a Scala s"..." string on purpose: for get, update and remove it holds a ${...}
// reference to the identifier, which Scala fills in when the test runs and not when the file is
// generated.
const std::string& PlainRequest() {
  static const std::string t = R"(        {{ .HttpMethod }}(s"{{ .RequestPath }}"))" + std::string(kRouteCheck);
  return t;
}
// The request is built empty and then given its Uri, since the query is attached to a Uri and not
// to a plain path. The three closing brackets end Uri.Query, withQuery and withUri, in that order.
const std::string& QueryRequest() {
  static const std::string t = R"(        {{ .HttpMethod }}().withUri(Uri(s"{{ .RequestPath }}").withQuery(Uri.Query()" +
                               std::string(kQueryMap) + ")))" + std::string(kRouteCheck);
  return t;
}
// The quotes and the s prefix are part of the target, because BodyRequest puts its argument into
// the Scala code as it stands.
const std::string& PathBodyRequest() {
  static const std::string t = BodyRequest(R"(s"{{ .RequestPath }}")");
  return t;
}

// The request of a method without a role: what its route reads, a body
// and a query both where it reads both.
std::string OtherRequest() {
  // The two brackets after the map end Uri.Query and withQuery only; BodyRequest adds the comma,
  // the entity and the bracket that ends the request.
  const std::string bodyQuery =
      BodyRequest(R"(Uri(s"{{ .RequestPath }}").withQuery(Uri.Query()" + std::string(kQueryMap) + "))");
  // The choice is made when the template is run, once for each endpoint. An endpoint that sends no
  // body takes the query request whatever SendsQuery says, and with no query parameters that
  // request carries an empty map.
  return "{{ if .SendsBody }}{{ if .SendsQuery }}" + bodyQuery + "{{ else }}" + PathBodyRequest() + "{{ end }}{{ else }}" +
         QueryRequest() + "{{ end }}";
}
// Declared inside a case, this val hides the suite's var of the same name. The unchanged request
// text then picks up a random identifier that no entity has, which is how the "not found" cases
// reuse PlainRequest.
constexpr std::string_view kFreshId = "        val {{ scalaName $v \"Id\" }} = UUID.randomUUID().toString\n";
// Has to come before kCodeMsg, kEntityCheck and kCountCheck, which read the val it declares under
// the same composed name.
constexpr std::string_view kSuccessBind = R"(          val {{ scalaName .FirstLowerName "SuccessResponse" }} = responseAs[{{ .FirstUpperName }}SuccessResponse]
)";
constexpr std::string_view kCodeMsg = R"(          {{ scalaName .FirstLowerName "SuccessResponse" }}.code.shouldBe(0)
          {{ scalaName .FirstLowerName "SuccessResponse" }}.msg.shouldBe("ok")
)";
constexpr std::string_view kEntityCheck =
    "          {{ scalaName .FirstLowerName \"SuccessResponse\" }}.data.{{ scalaName $v }}.{{ scalaName $v \"Id\" }}.shouldBe(\"\")\n";
// Expects exactly one entity, so it holds only while the entity of the create case is in place.
// The remove cases are therefore written after the cases that use this check.
constexpr std::string_view kCountCheck = "          {{ scalaName .FirstLowerName \"SuccessResponse\" }}.data.count.shouldBe(1)\n";
// The 400 is the code inside the reply body, not the HTTP status, which kRouteCheck has already
// required to be OK.
constexpr std::string_view kFailure = R"(          val {{ scalaName .FirstLowerName "FailResponse" }} = responseAs[FailResponse]
          {{ scalaName .FirstLowerName "FailResponse" }}.code.shouldBe(400)
)";
// The first brace ends the check block opened by kRouteCheck, the second the it block opened by
// Case.
constexpr std::string_view kCaseEnd = "        }\n      }\n";

// The setup text goes inside the it block, so its vals are local to the case, and the checks go
// inside the check block, where responseAs can read the reply. The title is template text too and
// is filled in for each endpoint.
std::string Case(std::string_view title, std::string_view before, std::string_view request, std::string checks) {
  return "      it(\"" + std::string(title) + "\") {\n" + std::string(before) + std::string(request) + checks +
         std::string(kCaseEnd);
}

// The order is fixed: the response val first, then the checks on code and message, then the extra
// checks on its data.
std::string Success(std::string_view extra) {
  return std::string(kSuccessBind) + std::string(kCodeMsg) + std::string(extra);
}

// The description passes through scalaText because it stands inside a Scala string literal. The
// cases must be whole it blocks, each ending in a newline, as Case returns them.
std::string Block(const std::string& cases) {
  return "\n    describe(\"{{ scalaText .Description }}\") {\n" + cases + "    }\n";
}

// Assembles the class template from the fragments on the first call and returns the same string
// afterwards. The fragments are joined as text and run as one template, which is why they can use
// $h, $v, $V and $D, set at its head.
const std::string& Template() {
  // This case doesn't use Success, because the new identifier is stored in the suite's var before
  // the code and message are checked. A failed check stops the case, yet the later cases still
  // have the identifier. IdIsOption is read through $, since "." is the endpoint here.
  static const std::string create = Block(Case(
      "发送正确的初始化数据，创建成功", "", PathBodyRequest(),
      std::string(kSuccessBind) + "          {{ scalaName $v \"Id\" }} = {{ scalaName .FirstLowerName \"SuccessResponse\" }}.data.{{ scalaName $v }}.{{ scalaName $v \"Id\" }}{{ if $.IdIsOption }}.getOrElse(\"\"){{ end }}\n" +
          std::string(kCodeMsg) + std::string(kEntityCheck)));
  static const std::string update =
      Block(Case("提交可选的有效[{{ scalaText .CommandParamsDef }}]数据，更新成功", "", PathBodyRequest(), Success(kEntityCheck)));
  // Both cases send the same request text. The first reads the identifier stored by the create
  // case, the second the random one that kFreshId declares in front of it.
  static const std::string get =
      Block(Case("提交有效的{{ scalaText $v }}Id，返回{{ scalaText $D }}", "", PlainRequest(), Success(kEntityCheck)) + "\n" +
            Case("提交不存在的{{ scalaText $v }}Id，返回错误", kFreshId, PlainRequest(), std::string(kFailure)));
  // The first case sends the path alone, so a list route has to answer without its query
  // parameters; the second sends them all through the map.
  static const std::string list = Block(
      Case("返回全部的{{ scalaText $D }}", "", PlainRequest(),
           Success(std::string(kCountCheck) +
                   "          {{ scalaName .FirstLowerName \"SuccessResponse\" }}.data.{{ scalaName $v \"s\" }}(0).{{ scalaName $v \"Id\" }}.shouldBe(\"\")\n")) +
      "\n" +
      Case("提交可选的条件[{{ scalaText .QueryParamsDef }}]，返回匹配到的{{ scalaText $D }}列表", "", QueryRequest(), Success(kCountCheck)));
  static const std::string otherCommand =
      Block(Case("提交有效的[{{ scalaText .CommandParamsDef }}]数据，成功", "", OtherRequest(), Success(kEntityCheck)));
  static const std::string otherQuery =
      Block(Case("提交查询条件[{{ scalaText .QueryParamsDef }}]，返回", "", OtherRequest(), Success(kCountCheck)));
  // The order matters: the second case repeats the first one's request and expects an error
  // because the entity has just been removed. The third uses an identifier that never existed.
  static const std::string remove =
      Block(Case("提交有效的{{ scalaText $v }}Id，返回被删除的{{ scalaText $D }}", "", PlainRequest(), Success(kEntityCheck)) + "\n" +
            Case("提交已删除的{{ scalaText $v }}Id，返回400错误", "", PlainRequest(), std::string(kFailure)) + "\n" +
            Case("提交无效的{{ scalaText $v }}Id，返回400错误", kFreshId, PlainRequest(), std::string(kFailure)));

  // Endpoints are walked three times: create, update, get and list in their declared order, then
  // methods without a role, then removals, so the entity outlives every case that needs it. A
  // create endpoint has to be declared before those that use its identifier. The journal's index
  // is made without a guard, which works because the DROP TABLE before it takes the old index
  // along. The shard region is started before the service actor that receives it, and that actor
  // before the route.
  static const std::string t =
      std::string(R"(class {{ .FirstUpperName }}IntegrationTest extends AnyFunSpecLike with BeforeAndAfterAll with Matchers with ScalatestRouteTest with {{ .ModelFirstUpperName }}JsonSupport with ResponseJsonSupport {
{{- $h := .FirstLowerName }}{{ $v := .ServiceFirstLowerName }}{{ $V := .ServiceFirstUpperName }}{{ $D := .EntityDescription }}

  override def testConfig = ConfigFactory.load("application-test")

  override protected def beforeAll(): Unit = {
    import {{ .SlickImport }}
    val clearAndCreateJournalAndSnapshotAction =
      sqlu"""DROP TABLE IF EXISTS public.journal;
            CREATE TABLE IF NOT EXISTS public.journal (
              ordering BIGSERIAL,
              persistence_id VARCHAR(255) NOT NULL,
              sequence_number BIGINT NOT NULL,
              deleted BOOLEAN DEFAULT FALSE NOT NULL,
              tags VARCHAR(255) DEFAULT NULL,
              message BYTEA NOT NULL,
              PRIMARY KEY(persistence_id, sequence_number)
            );
            CREATE UNIQUE INDEX journal_ordering_idx ON public.journal(ordering);
            DROP TABLE IF EXISTS public.snapshot;
            CREATE TABLE IF NOT EXISTS public.snapshot (
              persistence_id VARCHAR(255) NOT NULL,
              sequence_number BIGINT NOT NULL,
              created BIGINT NOT NULL,
              snapshot BYTEA NOT NULL,
              PRIMARY KEY(persistence_id, sequence_number)
            );"""
    val affected: Future[Unit] = slick.db.run(DBIO.seq(clearAndCreateJournalAndSnapshotAction))
    Await.result(affected, 5.seconds)
  }

  describe("{{ .FirstUpperName }}路由用例集成测试") {
    implicit val timeout = RouteTestTimeout(3.seconds.dilated)
    implicit val typedSystem: ActorSystem[_] = system.toTyped
    val seedNodes: List[Address] =
      List("akka://com-tessivar-{{ .ProjectName }}-actor-http-routes-{{ .FirstUpperName }}IntegrationTest@127.0.0.1:2551").map(AddressFromURIString.parse)
    Cluster(typedSystem).manager ! JoinSeedNodes(seedNodes)
    //val ?{{ $V }}RepositoryActorRef = system.spawnAnonymous(?{{ $V }}RepositoryBehavior)
    //system.spawnAnonymous(?{{ $V }}RepositoryUpdateSubscriberBehavior(?{{ $V }}RepositoryActorRef))
    val {{ scalaName $v "ShardRegion" }} = {{ $V }}EntityBehavior.initShardRegion(typedSystem)
    val {{ scalaName $v "ServiceActorRef" }} = system.spawnAnonymous({{ $V }}ServiceBehavior({{ scalaName $v "ShardRegion" }}{{ if .ProxyNeedsRepository }}, typedSystem.deadLetters{{ end }}))
    val route = new {{ .FirstUpperName }}Route({{ scalaName $v "ServiceActorRef" }})
    var {{ scalaName $v "Id" }}: String = ""

    describe("初始化集成测试准备数据与必要步骤") {}
{{- range .TestEndpointDatas }}
{{- if .IsCreate }}
)") + create + "{{- else if .IsUpdate }}\n" + update + "{{- else if .IsGet }}\n" + get +
      "{{- else if .IsList }}\n" + list + "{{- end }}\n{{- end }}\n" +
      "{{- range .TestEndpointDatas }}{{ if .IsOther }}{{ if .IsCommand }}\n" + otherCommand + "{{- else }}\n" +
      otherQuery + "{{- end }}{{ end }}\n{{- end }}\n" + "{{- range .TestEndpointDatas }}{{ if .IsRemove }}\n" +
      remove + "{{- end }}\n{{- end }}\n" + R"(  }

  override protected def afterAll(): Unit = {
    import {{ .SlickImport }}
    val clearJournalAction = sqlu"""DELETE FROM journal WHERE true"""
    val clearSnapshotAction = sqlu"""DELETE FROM snapshot WHERE true"""
    val clearPersistentEventOffsetsAction = sqlu"""DELETE FROM persistent_event_offsets WHERE true"""
    val affectedRowsCount: Future[Unit] = slick.db.run(
      DBIO
        .seq(
          clearJournalAction,
          clearSnapshotAction,
          clearPersistentEventOffsetsAction,
        )
        .transactionally
    )
    affectedRowsCount.onComplete {
      case Success(_) => slick.db.close()
      case Failure(_) => slick.db.close()
    }
  }
}
)";
  return t;
}

// Joins with a bare comma. No parts give an empty string, which the template's if takes as false;
// that is how kQueryMap comes to choose Map.empty.
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ",";
    out += p;
  }
  return out;
}

// A missing attribute or type gives an empty name instead of a failure, so a query parameter
// without a type still gets its entry in the map.
std::string ParamTypeName(const expr::AttributeExpr* att) {
  return att != nullptr && att->Type != nullptr ? att->Type->Name() : "";
}

}  // namespace

// Fills the data that Template() reads. The service may be null, but the HTTP service, the schema
// and the project are used unchecked. The first error is returned at once and leaves the fields
// set so far, so the data is fit for use only after success.
base::Status RouterIntegrationTestData::LoadFrom(expr::HTTPServiceExpr* httpServiceExpr, expr::CustomType* schemaExpr,
                                                 expr::ProjectExpr* projectExpr, const std::string& subProjectName) {
  auto noHyphens = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
    return s;
  };
  // Hyphens are taken out of each part, and the one hyphen added stands between project and
  // subproject. For example "my-shop" with "back-office" gives "myshop-backoffice". The result
  // becomes part of the actor system name in the seed node address, where hyphens separate the
  // parts.
  ProjectName = noHyphens(projectExpr->Name);
  if (!subProjectName.empty()) ProjectName += "-" + noHyphens(subProjectName);
  EntityDescription = schemaExpr->Attribute() != nullptr ? schemaExpr->Attribute()->Description : "";
  FirstLowerName = httpServiceExpr->HttpServiceName;
  FirstUpperName = layout::FirstUpper(FirstLowerName);
  expr::ServiceExpr* service = httpServiceExpr->ServiceExpr;
  ServiceFirstLowerName = service != nullptr ? service->Name : "";
  ServiceFirstUpperName = layout::FirstUpper(ServiceFirstLowerName);
  ModelFirstUpperName = layout::FirstUpper(schemaExpr->Name());
  const fields::Field* id = fields::Find(fields::ModelFields(schemaExpr), ServiceFirstLowerName + "Id");
  IdIsOption = id != nullptr && fields::IsOptionType(id->Type);
  // The common:: qualifier is needed: inside this method the plain name means the data member,
  // which hides the function.
  ProxyNeedsRepository = common::ProxyNeedsRepository(service);
  // The folder is the routes' own, under the test source root, so the test is placed in the
  // package path that the seed node address spells with hyphens.
  auto placed = layout::Place(projectExpr->Name, subProjectName, "actor/http/routes",
                              FirstUpperName + "IntegrationTest.scala", layout::SourceRoot::Test);
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  // An empty folder asks for the package at the root of the project or subproject, to which the
  // fixed path of the Slick profile is added.
  auto prefix = PackageOf(projectExpr, subProjectName, "");
  if (!prefix) return prefix.error();
  SlickImport = *prefix + ".infrastructure.slick.postgres.CustomPostgresProfile.api._";
  // Only the first base path is tested; a service without one is treated as mounted at the root.
  const std::string basePath = httpServiceExpr->Paths.empty() ? "" : httpServiceExpr->Paths.front();
  // Loading twice into the same data must not repeat the endpoints of the first load.
  TestEndpointDatas.clear();
  for (auto* endpoint : httpServiceExpr->HTTPEndpoints) {
    expr::MethodExpr* method = endpoint->MethodExpr;
    testEndpointData d;
    d.Description = method->Description;
    // The path the route matches for this endpoint, with sample values for
    // its wildcards.
    auto reading = ReadingOf(endpoint, ServiceFirstLowerName, basePath);
    if (!reading) return reading.error();
    // The two halves are escaped differently. CleanPath returns plain text, which must be escaped
    // for the s"..." string, while SamplePath comes ready for it and may hold a live ${...}. A get
    // method on "/orders" with service "order" gives "/orders/${orderId}"; escaping the whole
    // would send the reference as text.
    d.RequestPath = policy::ScalaInterpolatedText(CleanPath(basePath, service)) + reading->SamplePath;
    // Happens when the base path has no segments and the endpoint adds none. The route then ends
    // in pathSingleSlash, which needs the slash.
    if (d.RequestPath.empty()) d.RequestPath = "/";
    // Counts only the parameters the route can read from text, not every declared one.
    const bool hasQuery = !reading->QueryParams.empty();
    d.Path = basePath + (endpoint->Routes.empty() ? "" : endpoint->Routes.front()->Path);
    if (!endpoint->Routes.empty()) {
      std::string m = endpoint->Routes.front()->Method;
      // Gives the name of Akka HTTP's request builder: "GET" becomes "get" and then "Get". The
      // character is taken as unsigned because tolower is undefined for negative values.
      std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      d.HttpMethod = layout::FirstUpper(m);
    }
    d.FirstLowerName = method->Name;
    d.FirstUpperName = layout::FirstUpper(method->Name);
    // At most one role flag becomes true, and IsOther is set exactly when none does, so an
    // endpoint is written in just one of the template's three passes.
    const std::string role = Role(method, ServiceFirstUpperName);
    d.IsGet = role == "get";
    d.IsRemove = role == "remove";
    d.IsCreate = role == "create";
    d.IsList = role == "list";
    d.IsUpdate = role == "update";
    d.IsOther = role.empty();
    d.IsCommand = method->Type == "command";
    // A command sends its body and a query its parameters, and each also
    // the other where its route reads it.
    d.SendsBody = d.IsCommand ? reading->ReadsBody || !hasQuery : reading->ReadsBody;
    d.SendsQuery = d.IsCommand ? hasQuery : hasQuery || !reading->ReadsBody;
    auto commands = CommandParamsOf(endpoint);
    if (!commands) return commands.error();
    d.CommandParams = std::move(*commands);
    std::vector<std::string> names, entries, commandNames;
    expr::MappedAttributeExpr* qp = endpoint->QueryParams();
    expr::Object* q = qp != nullptr && qp->AttributeExpr != nullptr ? expr::AsObject(qp->AttributeExpr->Type) : nullptr;
    if (q != nullptr) {
      for (const auto& child : *q) {
        names.push_back(child.Name);
        // Name and value are escaped one by one before the quotes are put around them, so a quote
        // in either can't end the Scala literal early.
        entries.push_back(platform::gostr::Sprintf(
            "\"%s\" -> \"%s\"", {policy::ScalaStringText(child.Name), policy::ScalaStringText(ParamTypeName(child.Attribute))}));
      }
    }
    // These names serve the case titles only; the request body is written from CommandParams
    // itself.
    for (const auto& c : d.CommandParams) commandNames.push_back(c.FirstLowerName);
    d.QueryParamsDef = Joined(names);
    d.QueryParamsMapDef = Joined(entries);
    d.CommandParamsDef = Joined(commandNames);
    TestEndpointDatas.push_back(std::move(d));
  }
  return base::Ok();
}

// Expects data that LoadFrom has filled without error. Nothing is checked here, and the template
// finds its values by the names of the data's fields.
File RouterIntegrationTestFile(const RouterIntegrationTestData& data) {
  // Several entries serve extension methods: the typed adapter gives toTyped and spawnAnonymous on
  // the classic system, TestDuration gives dilated, and the duration package gives 5.seconds. They
  // look unused in a search for their names, but the test needs them to compile.
  std::vector<std::string> imports = {"java.util.UUID",
                                      "akka.actor.typed.ActorSystem",
                                      "akka.actor.typed.scaladsl.adapter._",
                                      "akka.actor.{Address, AddressFromURIString}",
                                      "akka.cluster.typed.{Cluster, JoinSeedNodes}",
                                      "akka.http.scaladsl.model.{ContentTypes, HttpEntity, StatusCodes, Uri}",
                                      "akka.http.scaladsl.testkit.{RouteTestTimeout, ScalatestRouteTest}",
                                      "akka.testkit.TestDuration",
                                      "org.scalatest.BeforeAndAfterAll",
                                      "org.scalatest.funspec.AnyFunSpecLike",
                                      "org.scalatest.matchers.should.Matchers",
                                      "com.typesafe.config.ConfigFactory",
                                      "scala.concurrent.Future",
                                      "scala.concurrent.duration._",
                                      "scala.util.{Failure, Success}",
                                      // beforeAll waits for the tables with Await.
                                      "scala.concurrent.Await"};
  imports.insert(imports.end(), data.Imports.begin(), data.Imports.end());
  return ScalaFile(data.RelativePath, data.PackName, imports, "router-integration-test-class", Template(),
                   tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
