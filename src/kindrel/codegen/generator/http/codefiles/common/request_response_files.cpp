// The request-body case classes and the success-response case classes of
// the service's methods.
#include "kindrel/codegen/generator/http/codefiles/common/codefiles.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// The template adds the Option wrapper itself, so TypeFirstUpperName must arrive without one. The
// comma after the last field is legal Scala because the closing parenthesis stands on its own
// line.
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

// Only data lacks a default, so the route can build a response by naming data alone. A method
// createOrder gives CreateOrderSuccessResponse, whose data is a
// CreateOrderBehavior.CreateOrderSuccessData.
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

// All three pointers are dereferenced untested, so they must not be null. The path and package are
// set last: after an error the record is only partly filled and must not go to RequestFile.
base::Status RequestData::LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr,
                                   expr::ProjectExpr* projectExpr, const std::string& subProjectName) {
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  // A request body has the fields of the payload its behaviour declares,
  // with the same types, so that the route hands them on as they are.
  RequestBodyDatas.clear();
  bool namesDesignTypes = false;
  for (auto* method : serviceExpr->Methods) {
    auto payload = fields::PayloadFields(method);
    if (!payload) return payload.error();
    requestBodyData body{layout::FirstUpper(method->Name), {}};
    for (const fields::Field& f : *payload) {
      // The type is split in two for the template: an Option[Int] field is kept as Int with
      // IsOption true, and is written as Option[Int] again.
      body.FieldDatas.push_back({f.Name, fields::WithoutOption(f.Type), fields::IsOptionType(f.Type)});
    }
    // Stays true once one payload names a design type, since a single import serves every request
    // body in the object.
    namesDesignTypes = namesDesignTypes || fields::NamesDesignType(*payload);
    RequestBodyDatas.push_back(std::move(body));
  }
  Imports.clear();
  if (namesDesignTypes) {
    auto domain = layout::DomainImport(projectExpr->Name, subProjectName, FirstUpperName);
    if (!domain) return domain.error();
    Imports.push_back(*domain);
  }
  auto placed = layout::Place(projectExpr->Name, subProjectName, "actor/http/protocol/request",
                              FirstUpperName + "Request.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

File RequestFile(const RequestData& data) {
  return ScalaFile(data.RelativePath, data.PackName, data.Imports, "request-object", kRequestTemplate, tmpl::ValueOf(data));
}

// Leaves Imports as the caller set it, whereas RequestData::LoadFrom clears and refills its own.
base::Status SuccessResponseData::LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr,
                                           expr::ProjectExpr* projectExpr, const std::string& subProjectName) {
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  MethodDatas.clear();
  // Commands and queries alike get a response class, in the order of the service's methods.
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
