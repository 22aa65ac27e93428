// The spray-json support trait: the formats of the request bodies, the
// model's value objects and entity, and the per-method replies.
#include "kindrel/codegen/generator/http/codefiles/common/codefiles.h"
#include "codegen/naming.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// The order of the vals counts, since a Scala trait initialises them from top to bottom and a
// format that uses a later one would find it null. Value objects therefore precede the entity, the
// entity the success data that carries it, and that data the responses. The number after
// jsonFormat must equal the case class's parameter count. $U keeps the model's name, because "."
// changes inside each range.
constexpr std::string_view kTemplate = R"(trait {{ .FirstUpperName }}JsonSupport extends SprayJsonSupport {
{{- $U := .FirstUpperName }}

  import DefaultJsonProtocol._
{{ range .MessageProtocolDatas }}
  implicit val {{ scalaName .FirstLowerName "RequestBodyDataFormat" }}: RootJsonFormat[{{ $U }}Request.{{ .FirstUpperName }}RequestBody] = jsonFormat{{ .ParameterCount }}({{ $U }}Request.{{ .FirstUpperName }}RequestBody)
{{- end }}
{{ range .ValueObjects }}
  implicit val {{ scalaName .FirstLowerName "Format" }}: RootJsonFormat[{{ .FirstUpperName }}] = jsonFormat{{ .ParameterCount }}({{ .FirstUpperName }})
{{- end }}

  implicit val {{ scalaName .FirstLowerName "Format" }}: RootJsonFormat[{{ $U }}] = jsonFormat{{ .EntityParameterCount }}({{ $U }})
{{ range .MessageProtocolDatas }}
  implicit val {{ scalaName .FirstLowerName "SuccessDataFormat" }}: RootJsonFormat[{{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData] = jsonFormat{{ .SuccessParameterCount }}({{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}SuccessData)
  implicit val {{ scalaName .FirstLowerName "FailDataFormat" }}: RootJsonFormat[{{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}FailData] = jsonFormat1({{ .FirstUpperName }}Behavior.{{ .FirstUpperName }}FailData)
{{- end }}
{{ range .MessageProtocolDatas }}
  implicit val {{ scalaName .FirstLowerName "SuccessResponseFormat" }}: RootJsonFormat[{{ .FirstUpperName }}SuccessResponse] = jsonFormat3({{ .FirstUpperName }}SuccessResponse)
{{- end }}
}
)";

// A type that isn't an object arrives as null and counts as having no fields.
int Count(expr::Object* o) { return o == nullptr ? 0 : static_cast<int>(o->size()); }

}  // namespace

// Schema, service and project must not be null. An error leaves the data partly filled, so it
// should be used only after success.
base::Status SprayJsonSupportData::LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr,
                                            expr::ProjectExpr* projectExpr, const std::string& subProjectName,
                                            const std::string& serviceParentModuleName) {
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  FirstLowerName = schemaExpr->Name();
  expr::Object* model = expr::AsObject(schemaExpr);
  EntityParameterCount = Count(model);
  // Both lists are emptied before filling, so a second load doesn't declare the same implicit val
  // twice.
  MessageProtocolDatas.clear();
  for (auto* method : serviceExpr->Methods) {
    expr::Object* payload = method->Payload != nullptr ? expr::AsObject(method->Payload->Type) : nullptr;
    // The payload is flattened before counting, since the request body's format needs the number
    // of fields after flattening. A method without a payload gives an empty object and a count of
    // 0.
    auto flat = Flatten(payload);
    if (!flat) return flat.error();
    // The last number is the parameter count of the success data: 2 where the method answers with
    // a list, which comes with its count, and 1 where it answers with a single value.
    MessageProtocolDatas.push_back({layout::FirstUpper(method->Name), method->Name, Count(*flat),
                                    fields::AnswersWithList(method) ? 2 : 1});
  }
  // A format for every value object the domain model declares, each after
  // the formats of the value objects it holds.
  ValueObjects.clear();
  for (expr::CustomType* type : fields::ValueObjectTypes(schemaExpr, serviceExpr)) {
    // Counted without flattening, unlike a payload: a value object held by another is one
    // parameter of its case class, with a format of its own.
    ValueObjects.push_back({layout::FirstUpper(type->Name()), ::quorvel::codegen::CamelCase(type->Name(), false, false),
                            Count(expr::AsObject(type))});
  }
  auto placed = layout::Place(projectExpr->Name, subProjectName, "actor/http/protocol/json",
                              FirstUpperName + "JsonSupport.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  auto request = PackageOf(projectExpr, subProjectName, "actor/http/protocol/request");
  auto response = PackageOf(projectExpr, subProjectName, "actor/http/protocol/response");
  auto domain = PackageOf(projectExpr, subProjectName, "domain");
  auto behaviors =
      PackageOf(projectExpr, subProjectName, layout::SubFolder("actor/behaviors/application", serviceParentModuleName));
  // All four packages are checked before the first is dereferenced for the imports; the first one
  // that failed is the error returned.
  for (const auto* r : {&request, &response, &domain, &behaviors}) {
    if (!*r) return r->error();
  }
  // The request object is imported by name because the template writes it as a qualifier, as in
  // OrderRequest.CreateOrderRequestBody for a model "Order". Response and domain members are used
  // bare and so need the wildcard, while the behaviors' wildcard brings in the objects that
  // qualify the success and fail data.
  Imports = {*request + "." + FirstUpperName + "Request", *response + "." + FirstUpperName + "Response._",
             *domain + "." + FirstUpperName + "._", *behaviors + "._"};
  return base::Ok();
}

// The data's own imports follow the two fixed ones, so LoadFrom must have run first; without it
// the template's types would have no import.
File SprayJsonSupportFile(const SprayJsonSupportData& data) {
  std::vector<std::string> imports = {"akka.http.scaladsl.marshallers.sprayjson.SprayJsonSupport",
                                      "spray.json.{DefaultJsonProtocol, RootJsonFormat}"};
  imports.insert(imports.end(), data.Imports.begin(), data.Imports.end());
  return ScalaFile(data.RelativePath, data.PackName, imports, "spray-json-support-trait", kTemplate,
                   tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
