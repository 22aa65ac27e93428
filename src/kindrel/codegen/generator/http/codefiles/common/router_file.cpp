// The Akka HTTP route class of an HTTP service: every endpoint asks the
// service actor with its method's message and completes with a success or a
// failure response.
#include <algorithm>
#include <cctype>

#include "kindrel/codegen/generator/http/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// The item forms, written once and put together below; inside them "." is
// the endpoint, $v the service's name and $p the service's name as a
// pattern variable.
constexpr std::string_view kSuccess =
    R"(                case {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData({{ $p }}) => complete(StatusCodes.OK -> {{ .FirstUpperName }}SuccessResponse(data = {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData({{ $p }})))
)";
// The same scalaBinder call writes the name in the pattern and in the response, so the two must
// change together or the generated case would use a name it never bound.
constexpr std::string_view kListSuccess =
    R"(                case {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData(count, {{ scalaBinder $v "s" }}) => complete(StatusCodes.OK -> {{ .FirstUpperName }}SuccessResponse(data = {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData(count, {{ scalaBinder $v "s" }})))
)";
// A failure is still sent with HTTP status 200; a client can tell it from a success only by the
// code 400 in the body.
constexpr std::string_view kFailure =
    R"(                case {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}FailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)";

// Ends without a line break so that Item can put the ask on the same line. The declared Future
// type tells Scala which reply type the ask expects, and the value's name must match the one
// OnSuccess reads.
constexpr std::string_view kResultHead =
    R"(              val {{ scalaName .FirstLowerName "ResultData" }}: Future[{{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}ResultData] = )";

// The success case matches the success data that the method's behaviour
// declares: the count and the list for the queries its repository answers,
// the entity otherwise.
std::string OnSuccess() {
  // The branch is chosen when the template is rendered, for each endpoint, and the failure case
  // follows either one. If the ask itself fails, for example by timing out, neither case runs:
  // Akka's onSuccess passes the exception on to the enclosing exception handler.
  return std::string("              onSuccess({{ scalaName .FirstLowerName \"ResultData\" }}) {\n") +
         "{{ if .HasListSuccess }}" + std::string(kListSuccess) + "{{ else }}" + std::string(kSuccess) + "{{ end }}" +
         std::string(kFailure) + "              }\n";
}

// One endpoint's item: its HTTP method's directive around the query
// parameters and the request body it reads (each only when it reads one),
// then the ask with the method's payload and the answer's cases. The list
// method builds its payload first.
std::string Item() {
  // The query block encloses the body block, and each is closed under the same condition that
  // opened it, so a change to one end needs the same change at the other. The message is named
  // from method and type: createOrder of type command asks with
  // CreateOrderBehavior.CreateOrderCommand, where the underscore stands for the reply reference
  // that ask supplies. The text ends without a line break because the callers add their own
  // separator.
  return std::string("            {{ .HttpMethod }} {\n") +
         "{{- if .QueryParams }}\n"
         "              parameters(\n"
         "{{- range .QueryParams }}\n"
         "                Symbol(\"{{ scalaText .FirstLowerName }}\").as[{{ .ParamType }}]{{ if .IsOption }}.?{{ end }},\n"
         "{{- end }}\n"
         "              ) { (\n"
         "{{- range .QueryParams }}\n"
         "                {{ scalaName .FirstLowerName }},\n"
         "{{- end }}\n"
         "              ) =>\n"
         "{{- end }}\n"
         "{{- if .ReadsBody }}\n"
         "              entity(as[{{ .FirstUpperName }}RequestBody]) { requestBody =>\n"
         "{{- end }}\n"
         "{{- if .IsList }}\n"
         "              val payloadData = {{ .FirstUpperName }}Behavior.PayloadData(\n"
         "{{- range .PayloadArgs }}\n"
         "                {{ scalaName .FirstLowerName }} = {{ .Value }},\n"
         "{{- end }}\n"
         "              )\n" +
         std::string(kResultHead) +
         "{{ scalaName $v \"ServiceActor\" }}.ask({{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}{{ .MethodType }}(payloadData, _))\n"
         "{{- else }}\n" +
         std::string(kResultHead) +
         "{{ scalaName $v \"ServiceActor\" }}.ask({{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}{{ .MethodType }}({{ "
         ".FirstUpperName }}Behavior.PayloadData(\n"
         "{{- range .PayloadArgs }}\n"
         "                {{ scalaName .FirstLowerName }} = {{ .Value }},\n"
         "{{- end }}\n"
         "              ), _))\n"
         "{{- end }}\n" +
         OnSuccess() +
         "{{- if .ReadsBody }}\n"
         "              }\n"
         "{{- end }}\n"
         "{{- if .QueryParams }}\n"
         "              }\n"
         "{{- end }}\n"
         "            }";
}

// Sorts the endpoints into three groups: those below the base path with a UUID, those at the base
// path itself, and the others, each under its own directive. Akka tries the alternatives in this
// order and moves on when one rejects the request, so an endpoint of the last group whose path
// also fits a UUID is reached only after the first group has rejected. $v and $p are set before
// the ranges because inside them the dot is the endpoint.
const std::string& Template() {
  // Put together on the first call and kept for the life of the program, which is what lets the
  // function return a reference.
  static const std::string t =
      std::string(R"(class {{ .FirstUpperName }}Route({{ scalaName .ServiceFirstLowerName "ServiceActor" }}: ActorRef[Any])(implicit system: ActorSystem[_]) extends {{ .ModelFirstUpperName }}JsonSupport with ResponseJsonSupport {
{{- $v := .ServiceFirstLowerName }}{{ $p := .ServicePatternName }}

  import akka.actor.typed.scaladsl.AskPattern._

  implicit val timeout: Timeout = 3.seconds

  def {{ scalaName .FirstLowerName "Route" }}(): Route =
    {{ .PrefixDirective }}
      concat(
        path(JavaUUID) { {{ scalaName $v "Id" }} =>
          concat(
{{- range .RouterEndpointDatas }}{{ if .IsGetUpdateRemove }}
)") + Item() + ",\n{{- end }}{{ end }}\n" +
      R"(          )
        },
        {{ .EndDirective }} {
          concat(
{{- range .RouterEndpointDatas }}{{ if .IsCreateList }}
)" + Item() + ",\n{{- end }}{{ end }}\n" +
      R"(          )
        },
{{- range .RouterEndpointDatas }}{{ if .IsOther }}
        {{ .Directive }}
)" + Item() + "\n" +
      R"(        },
{{- end }}{{ end }}
      )
    }
}
)";
  return t;
}

}  // namespace

// Fills the record in a fixed order: the service's names and EndDirective must be set before the
// endpoint loop, which reads them. A null service is allowed and leaves its names empty, but
// projectExpr and each endpoint's method must not be null.
base::Status RouterData::LoadFrom(expr::HTTPServiceExpr* httpServiceExpr, expr::ProjectExpr* projectExpr,
                                  const std::string& subProjectName) {
  expr::ServiceExpr* service = httpServiceExpr->ServiceExpr;
  // Only the first base path is used; a service without paths is treated as having an empty one.
  const std::string basePath = httpServiceExpr->Paths.empty() ? "" : httpServiceExpr->Paths.front();
  PrefixPath = PrefixMatcher(basePath);
  // The qualification is needed: inside the class the plain name means the string member, which
  // hides the free function.
  PrefixDirective = common::PrefixDirective(basePath);
  EndDirective = common::EndDirective(basePath);
  FirstLowerName = httpServiceExpr->HttpServiceName;
  FirstUpperName = layout::FirstUpper(FirstLowerName);
  ServiceFirstLowerName = service != nullptr ? service->Name : "";
  ServiceFirstUpperName = layout::FirstUpper(ServiceFirstLowerName);
  // Without a model name of its own the model is the schema named like the service.
  ModelFirstUpperName = ServiceFirstUpperName;
  RouterEndpointDatas.clear();
  for (auto* endpoint : httpServiceExpr->HTTPEndpoints) {
    expr::MethodExpr* method = endpoint->MethodExpr;
    routerEndpointData d;
    // Only the first route counts, and without one the path and the HTTP method stay empty. The
    // method is lower-cased to name the Akka directive, so GET becomes get; taking the character
    // as unsigned char keeps tolower defined for bytes above 127.
    if (!endpoint->Routes.empty()) {
      d.Path = endpoint->Routes.front()->Path;
      d.HttpMethod = endpoint->Routes.front()->Method;
      std::transform(d.HttpMethod.begin(), d.HttpMethod.end(), d.HttpMethod.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    d.MethodType = layout::FirstUpper(method->Type);
    d.FirstLowerName = method->Name;
    d.FirstUpperName = layout::FirstUpper(method->Name);
    // The three group flags exclude each other, so each endpoint is written once. The role update
    // sets IsGetUpdateRemove and IsUpdate, list sets IsCreateList and IsList, and an empty role
    // sets IsOther alone.
    const std::string role = Role(method, ServiceFirstUpperName);
    d.IsGetUpdateRemove = role == "get" || role == "update" || role == "remove";
    d.IsCreateList = role == "create" || role == "list";
    d.IsOther = !d.IsGetUpdateRemove && !d.IsCreateList;
    d.IsUpdate = role == "update";
    d.IsList = role == "list";
    d.IsCommand = method->Type == "command";
    d.HasListSuccess = fields::AnswersWithList(method);
    auto reading = ReadingOf(endpoint, ServiceFirstLowerName, basePath);
    if (!reading) return reading.error();
    // An endpoint that ends at the base path must close the way the base path does: for the root,
    // "pathEnd {" becomes "pathSingleSlash {". The comparison is on the exact text, spacing
    // included, that ReadingOf returns.
    d.Directive = reading->Directive == "pathEnd {" ? EndDirective + " {" : reading->Directive;
    d.QueryParams = reading->QueryParams;
    d.PayloadArgs = reading->PayloadArgs;
    d.ReadsBody = reading->ReadsBody;
    RouterEndpointDatas.push_back(std::move(d));
  }
  auto placed =
      layout::Place(projectExpr->Name, subProjectName, "actor/http/routes", FirstUpperName + "Route.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

// Worked out when the template asks for it rather than stored, so it follows the current
// ServiceFirstLowerName.
std::string RouterData::ServicePatternName() const { return PatternName(ServiceFirstLowerName); }

File RouterFile(const RouterData& data) {
  // These serve names the template writes itself, such as 3.seconds, Future and complete; ask
  // comes from the import inside the class. The classes of other generated files must be in
  // data.Imports already, because LoadFrom does not fill it.
  std::vector<std::string> imports = {"scala.concurrent.duration._",
                                      "scala.concurrent.Future",
                                      "akka.actor.typed.{ActorRef, ActorSystem}",
                                      "akka.util.Timeout",
                                      "akka.http.scaladsl.server.Directives._",
                                      "akka.http.scaladsl.model.StatusCodes",
                                      "akka.http.scaladsl.server.Route"};
  imports.insert(imports.end(), data.Imports.begin(), data.Imports.end());
  return ScalaFile(data.RelativePath, data.PackName, imports, "router-class", Template(), tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
