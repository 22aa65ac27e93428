// The request-body case classes and the success-response case classes of
// the service's methods.
#include "codegen/scala/name_scope.h"
#include "kindrel/codegen/generator/http/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

constexpr std::string_view kRequestTemplate = R"(object {{ .FirstUpperName }}Request {
{{- range .RequestBodyDatas }}

  final case class {{ .FirstUpperName }}RequestBody(
{{- range .FieldDatas }}
    {{ scalaName .FirstLowerName }}: {{ if .IsOption }}Option[{{ .TypeFirstUpperName }}]{{ else }}{{ .TypeFirstUpperName }}{{ end }},
{{- end }}
  )
{{- end }}
}
)";

constexpr std::string_view kResponseTemplate = R"(object {{ .FirstUpperName }}Response {
{{- range .MethodDatas }}

  final case class {{ .FirstUpperName }}SuccessResponse(
    code: Int = 0,
    msg: String = "ok",
    data: {{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData,
  ) extends SuccessResponse
{{- end }}
}
)";

}  // namespace

base::Status RequestData::LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr,
                                   expr::ProjectExpr* projectExpr, const std::string& subProjectName) {
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  RequestBodyDatas.clear();
  for (auto* method : serviceExpr->Methods) {
    expr::Object* payload = method->Payload != nullptr ? expr::AsObject(method->Payload->Type) : nullptr;
    auto flat = Flatten(payload);
    if (!flat) return flat.error();
    requestBodyData body{layout::FirstUpper(method->Name), {}};
    for (const auto& field : **flat) {
      bool required = false;
      if (payload != nullptr) {
        for (const auto& top : *payload) {
          if (top.Attribute != nullptr && top.Attribute->IsRequired(field.Name)) required = true;
        }
      }
      std::string type = field.Attribute != nullptr && field.Attribute->Type != nullptr ? field.Attribute->Type->Name() : "";
      body.FieldDatas.push_back(
          {field.Name, ::quorvel::codegen::scala::ScalaNativeTypeNameFromAttributeTypeName(type), !required});
    }
    RequestBodyDatas.push_back(std::move(body));
  }
  auto placed = layout::Place(projectExpr->Name, subProjectName, "actor/http/protocol/request",
                              FirstUpperName + "Request.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

File RequestFile(const RequestData& data) {
  return ScalaFile(data.RelativePath, data.PackName, {}, "request-object", kRequestTemplate, tmpl::ValueOf(data));
}

base::Status SuccessResponseData::LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr,
                                           expr::ProjectExpr* projectExpr, const std::string& subProjectName) {
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  MethodDatas.clear();
  for (auto* method : serviceExpr->Methods) MethodDatas.push_back({layout::FirstUpper(method->Name)});
  auto placed = layout::Place(projectExpr->Name, subProjectName, "actor/http/protocol/response",
                              FirstUpperName + "Response.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

File SuccessResponseFile(const SuccessResponseData& data) {
  return ScalaFile(data.RelativePath, data.PackName, data.Imports, "success-response-object", kResponseTemplate,
                   tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
