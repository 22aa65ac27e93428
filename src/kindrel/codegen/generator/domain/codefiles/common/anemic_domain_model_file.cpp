#include "kindrel/codegen/generator/domain/codefiles/common/anemic_domain_model_file.h"

#include "codegen/policy/policy.h"
#include "codegen/scala/name_scope.h"
#include "codegen/scala/section/source_header.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::domain::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace scala = ::quorvel::codegen::scala;
using ::quorvel::codegen::File;

namespace {

// Every domain event carries occurredOn, the event time as text: the trait
// DomainEvent declares it, the entity behaviour fills it by name and the
// read model's database actions read it.
constexpr std::string_view kTemplate = R"(object {{ .FirstUpperName }} {
{{- $U := .FirstUpperName }}{{ $u := .FirstLowerName }}
{{- range .ValueObjects }}

  final case class {{ .FirstUpperName }} {{ .ValueObjectDef }}
{{- end }}

  final case class {{ $U }} {{ .EntityDef }}{
{{- range .EntityMethodDatas }}
{{- if .IsUpdate }}

    def update{{ .ParameterDef }}: {{ $U }} = {
      var updated{{ $U }} = this
{{- range .UpdateMethodParameter }}
      {{ scalaName .FirstLowerName }}.foreach({{ scalaName .FirstLowerName }} => updated{{ $U }} = updated{{ $U }}.copy({{ scalaName .FirstLowerName }} = {{ if .IsOption }}Some({{ scalaName .FirstLowerName }}){{ else }}{{ scalaName .FirstLowerName }}{{ end }}))
{{- end }}
      updated{{ $U }}
    }
{{- else }}

    def {{ scalaName .FirstLowerName }}{{ .ParameterDef }}: {{ $U }} = {
      copy()
    }
{{- end }}
{{- end }}
}

  sealed trait DomainEvent {
    def occurredOn: String
  }
{{- range .DomainEventDatas }}

  final case class Had{{ .FirstUpperName }}{{ .ParameterDef }}extends DomainEvent
{{- end }}

  trait {{ $U }}Repository {
    def save({{ scalaName $u }}: {{ $U }}): Future[Option[{{ $U }}]]

    def remove({{ scalaName $u }}: {{ $U }}): Future[Option[{{ $U }}]]

    def findOne(queryOptions: Map[String, Any]): Future[Option[{{ $U }}]]

    def find(queryOptions: Map[String, Any]): Future[(Long, List[{{ $U }}])]
  }
}
)";

std::string ParameterList(expr::DataType* type, bool forceOption) {
  auto* att = expr::New<expr::AttributeExpr>(type);
  return scala::NameScope().ScalaTypeDef(att, false, true, false, forceOption);
}

// The event's parameter list with occurredOn added as its last field.
std::string WithOccurredOn(const std::string& def) {
  const size_t close = def.rfind(')');
  if (close == std::string::npos) return def;
  return def.substr(0, close) + "\toccurredOn: String,\n" + def.substr(close);
}

}  // namespace

base::Status AnemicDomainModelData::LoadFrom(expr::CustomType* schema, expr::ServiceExpr* service,
                                             expr::ProjectExpr* project, const std::string& subProjectName,
                                             const std::string& parentPath) {
  FirstUpperName = layout::FirstUpper(schema->Name());
  FirstLowerName = schema->Name();
  const std::string& U = FirstUpperName;
  scala::NameScope scope;
  EntityDef = scope.ScalaTypeDef(schema->Attribute(), false, true, false, false);

  ValueObjects.clear();
  expr::Object* entity = expr::AsObject(schema);
  if (entity != nullptr) {
    for (const auto& field : *entity) {
      if (field.Attribute == nullptr) continue;
      if (expr::Object* obj = expr::AsObject(field.Attribute->Type)) {
        ValueObjects.push_back({layout::FirstUpper(field.Name), ParameterList(obj, false)});
      } else if (expr::Array* arr = expr::AsArray(field.Attribute->Type)) {
        if (arr->ElemType == nullptr) continue;
        if (expr::Object* elem = expr::AsObject(arr->ElemType->Type)) {
          ValueObjects.push_back({layout::FirstUpper(field.Name), ParameterList(elem, false)});
        }
      }
    }
  }

  EntityMethodDatas.clear();
  DomainEventDatas.clear();
  for (auto* method : service->Methods) {
    if (method->Type != "command") continue;
    auto* flat = expr::New<expr::Object>();
    if (method->Payload != nullptr) {
      if (expr::Object* payload = expr::AsObject(method->Payload->Type)) {
        if (auto st = expr::FlatObjectInMostName(flat, payload); !st) return st;
      }
    }
    const std::string E = layout::FirstUpper(method->Name);
    if (method->Name == "create" + U || method->Name == "remove" + U) {
      DomainEventDatas.push_back({E, WithOccurredOn(ParameterList(flat, false))});
    } else if (method->Name == "update" + U) {
      entityMethodData m{method->Name, true, ParameterList(flat, true), {}};
      for (const auto& field : *flat) {
        expr::AttributeExpr* own = entity != nullptr ? entity->Attribute(field.Name) : nullptr;
        m.UpdateMethodParameter.push_back({field.Name, own != nullptr && !scala::IsRequiredAttribute(own)});
      }
      EntityMethodDatas.push_back(std::move(m));
      DomainEventDatas.push_back({E, WithOccurredOn(ParameterList(flat, true))});
    } else {
      EntityMethodDatas.push_back({method->Name, false, ParameterList(flat, false), {}});
      DomainEventDatas.push_back({E, WithOccurredOn(ParameterList(flat, false))});
    }
  }

  auto placed = layout::Place(project->Name, subProjectName, layout::SubFolder("domain", parentPath), U + ".scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

File AnemicDomainModelFile(const AnemicDomainModelData& data) {
  File f;
  f.RelativePath = data.RelativePath;
  f.SkipExist = true;
  f.SectionTemplates.push_back(
      scala::section::Header("", data.PackName, {scala::section::SimpleImport("scala.concurrent.Future")}));
  f.SectionTemplates.push_back({"anemic-domain-model-object-struct", std::string(kTemplate),
                                 ::quorvel::codegen::policy::ScalaTemplateFuncs(), tmpl::ValueOf(data)});
  return f;
}

}  // namespace quorvel::kindrel::codegen::generator::domain::codefiles::common
