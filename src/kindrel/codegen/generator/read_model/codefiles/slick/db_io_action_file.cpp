// The database actions that insert, update and remove read-model rows from
// the entity's persistent events.
#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"
#include "kindrel/codegen/generator/read_model/codefiles/slick/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace common = read_model::codefiles::common;

namespace {

// A datetime column of an inserted row takes the create event's time; an
// optional one holds it in Some, as the column type asks.
constexpr std::string_view kTemplate = R"(object {{ .FirstUpperName }}DbIoAction {
{{- $U := .FirstUpperName }}{{ $u := .FirstLowerName }}
  def apply(): {{ $U }}DbIoAction = new {{ $U }}DbIoAction
}

class {{ $U }}DbIoAction {

  def insert{{ $U }}(persistentEvent: HadCreate{{ $U }}PersistentEvent): DBIO[Int] =
    {{ $U }}Schema.{{ scalaName $u "s" }}.map({{ scalaName $u }} =>
      (
{{- range .DbFieldDatas }}
        {{ scalaName $u }}.{{ scalaName .FirstLowerName }},
{{- end }}
      )
    ) += (
{{- range .DbFieldDatas }}
{{- if .IsDatetime }}
      {{ if .IsOption }}Some({{ end }}LocalDateTime.parse(persistentEvent.hadCreate{{ $U }}.occurredOn, DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss")){{ if .IsOption }}){{ end }},
{{- else }}
      persistentEvent.hadCreate{{ $U }}.{{ scalaName .FirstLowerName }},
{{- end }}
{{- end }}
    )

  def update{{ $U }}(persistentEvent: HadUpdate{{ $U }}PersistentEvent): DBIO[Vector[Int]] = {
    var updateActions: Vector[DBIO[Int]] = Vector.empty
{{- range .DbFieldDatas }}
    persistentEvent.hadUpdate{{ $U }}.{{ scalaName .FirstLowerName }}.foreach({{ scalaName .FirstLowerName }} =>
      updateActions = updateActions :+ {{ $U }}Schema.{{ scalaName $u "s" }}
        .filter(_.{{ scalaName $u "Id" }} === persistentEvent.hadUpdate{{ $U }}.{{ scalaName $u "Id" }})
        .map({{ scalaName $u }} => ({{ scalaName $u }}.{{ scalaName .FirstLowerName }}))
{{- if .IsDatetime }}
        .update((Some(LocalDateTime.parse({{ scalaName .FirstLowerName }}, DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss")))))
{{- else }}
        .update(({{ scalaName .FirstLowerName }}))
{{- end }}
    )
{{- end }}
    DBIO.sequence(updateActions)
  }

  def remove{{ $U }}(persistentEvent: HadRemove{{ $U }}PersistentEvent): DBIO[Int] =
    {{ $U }}Schema.{{ scalaName $u "s" }}.filter(_.{{ scalaName $u "Id" }} === persistentEvent.hadRemove{{ $U }}.{{ scalaName $u "Id" }}).delete
}
)";

}  // namespace

base::Status DbIoActionData::LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                                      const std::string& subProjectName) {
  FirstLowerName = schemaExpr->Name();
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  auto fields = common::FlattenedFields(schemaExpr);
  if (!fields) return fields.error();
  DbFieldDatas.clear();
  for (const auto& f : *fields) DbFieldDatas.push_back({f.Name, f.TypeName == "datetime", f.IsOption});
  auto placed = layout::Place(projectExpr->Name, subProjectName, "infrastructure/slick/dbIoAction",
                              FirstUpperName + "DbIoAction.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  auto imp = SlickImport(projectExpr, subProjectName);
  if (!imp) return imp.error();
  slickImport = *imp;
  auto table = layout::Place(projectExpr->Name, subProjectName, "infrastructure/slick/schema", "");
  if (!table) return table.error();
  SchemaImport = table->PackName + "." + FirstUpperName + "Schema";
  return base::Ok();
}

::quorvel::codegen::File DbIoActionFile(const DbIoActionData& data) {
  return common::ScalaFile(data.RelativePath, data.PackName,
                           {"java.time.LocalDateTime", "java.time.format.DateTimeFormatter", "slick.dbio.DBIO",
                            data.slickImport, data.SchemaImport},
                           "db-io-action-object-struct", kTemplate, tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
