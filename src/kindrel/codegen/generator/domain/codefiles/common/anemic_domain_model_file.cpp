#include "kindrel/codegen/generator/domain/codefiles/common/anemic_domain_model_file.h"

#include "codegen/policy/policy.h"
#include "codegen/scala/name_scope.h"
#include "kindrel/codegen/fields/fields.h"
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
{{- if .IsOption }}
      {{ scalaName .FirstLowerName }}.foreach({{ scalaName .FirstLowerName }} => updated{{ $U }} = updated{{ $U }}.copy({{ scalaName .FirstLowerName }} = {{ .Value }}))
{{- else }}
      updated{{ $U }} = updated{{ $U }}.copy({{ scalaName .FirstLowerName }} = {{ .Value }})
{{- end }}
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

std::string ParameterList(expr::DataType* type) {
  auto* att = expr::New<expr::AttributeExpr>(type);
  return scala::NameScope().ScalaTypeDef(att, false, true, false, false);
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

  // Every design type that the entity and the payloads name is declared
  // here under its own name, so that the files naming it find it.
  ValueObjects.clear();
  for (expr::CustomType* type : fields::ValueObjectTypes(schema, service)) {
    ValueObjects.push_back({layout::FirstUpper(type->Name()), ParameterList(expr::AsObject(type))});
  }

  // The methods and events take the payload's fields with the types the
  // entity's messages carry (fields::PayloadFields), so that the entity
  // behaviour hands them over as they are; the update method and its event
  // hold every field as an Option type (fields::EventFields).
  const std::vector<fields::Field> entity = fields::ModelFields(schema);
  EntityMethodDatas.clear();
  DomainEventDatas.clear();
  for (auto* method : service->Methods) {
    if (method->Type != "command") continue;
    auto payload = fields::EventFields(method);
    if (!payload) return payload.error();
    const std::string E = layout::FirstUpper(method->Name);
    const std::string params = fields::ParameterList(*payload);
    if (method->Name == "create" + U || method->Name == "remove" + U) {
      DomainEventDatas.push_back({E, WithOccurredOn(params)});
    } else if (fields::IsUpdateMethod(method)) {
      entityMethodData m{method->Name, true, params, {}};
      // A field is copied in where the entity has a field of that name and
      // type; the others name nothing the entity holds.
      for (const fields::Field& f : *payload) {
        const fields::Field* own = fields::Find(entity, f.Name);
        if (own == nullptr) continue;
        const bool optional = fields::IsOptionType(f.Type);
        const std::string value = optional ? fields::WithoutOption(f.Type) : f.Type;
        auto copied = fields::Converted(::quorvel::codegen::policy::ScalaIdentifier(f.Name), value, own->Type);
        if (copied) m.UpdateMethodParameter.push_back({f.Name, optional, *copied});
      }
      EntityMethodDatas.push_back(std::move(m));
      DomainEventDatas.push_back({E, WithOccurredOn(params)});
    } else {
      EntityMethodDatas.push_back({method->Name, false, params, {}});
      DomainEventDatas.push_back({E, WithOccurredOn(params)});
    }
  }

  auto placed = layout::Place(project->Name, subProjectName, layout::SubFolder("domain", parentPath), U + ".scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

File AnemicDomainModelFile(const AnemicDomainModelData& data) {
  return layout::ScalaFile(data.RelativePath, data.PackName, {"scala.concurrent.Future"},
                           "anemic-domain-model-object-struct", kTemplate, tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::domain::codefiles::common
