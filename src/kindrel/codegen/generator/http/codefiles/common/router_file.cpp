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
constexpr std::string_view kListSuccess =
    R"(                case {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData(count, {{ scalaBinder $v "s" }}) => complete(StatusCodes.OK -> {{ .FirstUpperName }}SuccessResponse(data = {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData(count, {{ scalaBinder $v "s" }})))
)";
constexpr std::string_view kFailure =
    R"(                case {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}FailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)";

constexpr std::string_view kResultHead =
    R"(              val {{ scalaName .FirstLowerName "ResultData" }}: Future[{{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}ResultData] = )";

constexpr std::string_view kParameters = R"(              parameters(
{{- range .QueryParams }}
                Symbol("{{ scalaText .FirstLowerName }}").as[{{ .ParamType }}].?,
{{- end }}
              ) { (
{{- range .QueryParams }}
                {{ scalaName .FirstLowerName }},
{{- end }}
              ) =>
)";

// The success case matches the success data that the method's behaviour
// declares: the count and the list for the queries its repository answers,
// the entity otherwise.
std::string OnSuccess() {
  return std::string("              onSuccess({{ scalaName .FirstLowerName \"ResultData\" }}) {\n") +
         "{{ if .HasListSuccess }}" + std::string(kListSuccess) + "{{ else }}" + std::string(kSuccess) + "{{ end }}" +
         std::string(kFailure) + "              }\n";
}

std::string EntityForm() {
  return std::string("            {{ .HttpMethod }} {\n") +
         "              entity(as[{{ .FirstUpperName }}RequestBody]) { requestBody =>\n" + std::string(kResultHead) +
         "{{ scalaName $v \"ServiceActor\" }}.ask({{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}{{ .MethodType }}({{ "
         ".FirstUpperName }}Behavior.PayloadData(\n"
         "{{- range .CommandParams }}\n"
         "                {{ scalaName .FirstLowerName }} = requestBody.{{ scalaName .FirstLowerName }},\n"
         "{{- end }}\n"
         "              ), _))\n" +
         OnSuccess() + "              }\n            }";
}

std::string IdentifierForm() {
  return std::string("            {{ .HttpMethod }} {\n") + std::string(kResultHead) +
         "{{ scalaName $v \"ServiceActor\" }}.ask({{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}{{ .MethodType }}({{ "
         ".FirstUpperName }}Behavior.PayloadData({{ scalaName $v \"Id\" }}.toString), _))\n" +
         OnSuccess() + "            }";
}

std::string ListForm() {
  return std::string("            {{ .HttpMethod }} {\n") + std::string(kParameters) +
         "              val payloadData = {{ .FirstUpperName }}Behavior.PayloadData(\n"
         "{{- range .QueryParams }}\n"
         "                {{ scalaName .FirstLowerName }} = {{ scalaName .FirstLowerName }},\n"
         "{{- end }}\n"
         "              )\n" +
         std::string(kResultHead) +
         "{{ scalaName $v \"ServiceActor\" }}.ask({{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}Query(payloadData, _))\n" +
         OnSuccess() + "              }\n            }";
}

std::string QueryForm() {
  return std::string("            {{ .HttpMethod }} {\n") + std::string(kParameters) + std::string(kResultHead) +
         "{{ scalaName $v \"ServiceActor\" }}.ask({{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}{{ .MethodType }}({{ "
         ".FirstUpperName }}Behavior.PayloadData(\n"
         "{{- range .QueryParams }}\n"
         "                {{ scalaName .FirstLowerName }} = {{ scalaName .FirstLowerName }},\n"
         "{{- end }}\n"
         "              ), _))\n" +
         OnSuccess() + "              }\n            }";
}

const std::string& Template() {
  static const std::string t =
      std::string(R"(class {{ .FirstUpperName }}Route({{ scalaName .ServiceFirstLowerName "ServiceActor" }}: ActorRef[Any])(implicit system: ActorSystem[_]) extends {{ .ModelFirstUpperName }}JsonSupport with ResponseJsonSupport {
{{- $v := .ServiceFirstLowerName }}{{ $p := .ServicePatternName }}

  import akka.actor.typed.scaladsl.AskPattern._

  implicit val timeout: Timeout = 3.seconds

  def {{ scalaName .FirstLowerName "Route" }}(): Route =
    pathPrefix("{{ scalaText .PrefixPath }}") {
      concat(
        path(JavaUUID) { {{ scalaName $v "Id" }} =>
          concat(
{{- range .RouterEndpointDatas }}{{ if .IsGetUpdateRemove }}{{ if .IsUpdate }}
)") + EntityForm() + ",\n{{- else }}\n" + IdentifierForm() + ",\n{{- end }}{{ end }}{{ end }}\n" +
      R"(          )
        },
        pathEnd {
          concat(
{{- range .RouterEndpointDatas }}{{ if .IsCreateList }}{{ if .IsList }}
)" + ListForm() + ",\n{{- else }}\n" + EntityForm() + ",\n{{- end }}{{ end }}{{ end }}\n" +
      R"(          )
        },
{{- range .RouterEndpointDatas }}{{ if .IsOther }}
        path("{{ scalaText .Path }}") {
{{- if .IsCommand }}
)" + EntityForm() + "\n{{- else }}\n" + QueryForm() + "\n{{- end }}\n" +
      R"(        },
{{- end }}{{ end }}
      )
    }
}
)";
  return t;
}

}  // namespace

base::Status RouterData::LoadFrom(expr::HTTPServiceExpr* httpServiceExpr, expr::ProjectExpr* projectExpr,
                                  const std::string& subProjectName) {
  expr::ServiceExpr* service = httpServiceExpr->ServiceExpr;
  PrefixPath = httpServiceExpr->Paths.empty() ? "" : httpServiceExpr->Paths.front();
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
    if (!endpoint->Routes.empty()) {
      d.Path = endpoint->Routes.front()->Path;
      d.HttpMethod = endpoint->Routes.front()->Method;
      std::transform(d.HttpMethod.begin(), d.HttpMethod.end(), d.HttpMethod.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    d.MethodType = layout::FirstUpper(method->Type);
    d.FirstLowerName = method->Name;
    d.FirstUpperName = layout::FirstUpper(method->Name);
    const std::string role = Role(method, ServiceFirstUpperName);
    d.IsGetUpdateRemove = role == "get" || role == "update" || role == "remove";
    d.IsCreateList = role == "create" || role == "list";
    d.IsOther = !d.IsGetUpdateRemove && !d.IsCreateList;
    d.IsUpdate = role == "update";
    d.IsList = role == "list";
    d.IsCommand = method->Type == "command";
    d.HasListSuccess = ListsOnSuccess(method, ServiceFirstUpperName);
    d.QueryParams = QueryParamsOf(endpoint);
    auto commands = CommandParamsOf(endpoint);
    if (!commands) return commands.error();
    d.CommandParams = std::move(*commands);
    RouterEndpointDatas.push_back(std::move(d));
  }
  auto placed =
      layout::Place(projectExpr->Name, subProjectName, "actor/http/routes", FirstUpperName + "Route.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

std::string RouterData::ServicePatternName() const { return PatternName(ServiceFirstLowerName); }

File RouterFile(const RouterData& data) {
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
