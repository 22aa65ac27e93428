// The read model's data-transfer class: the model's fields.
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// Each field ends with a comma, the last one too, which Scala accepts because a line break follows
// before the closing parenthesis.
constexpr std::string_view kTemplate = R"(case class {{ .FirstUpperName }}Dto(
{{- range .FieldDatas }}
  {{ scalaName .FirstLowerName }}: {{ if .IsOption }}Option[{{ .TypeName }}]{{ else }}{{ .TypeName }}{{ end }},
{{- end }}
)
)";

}  // namespace

base::Status DtoData::LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                               const std::string& subProjectName) {
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  // Clearing first keeps a second LoadFrom on the same record from doubling the fields.
  FieldDatas.clear();
  auto columns = ModelFieldsOf(schemaExpr);
  if (!columns) return columns.error();
  for (const ModelField& f : *columns) {
    // The option wrapper is split off here and put back by the template: Option[String] is stored
    // as String with IsOption true. The type is f.Type and not ColumnType, so a datetime stays
    // text in this class.
    FieldDatas.push_back({f.Name, fields::WithoutOption(f.Type), fields::IsOptionType(f.Type)});
  }
  auto imports = ValueObjectImports(schemaExpr, projectExpr, subProjectName);
  if (!imports) return imports.error();
  // Value object types stand in the field list by name, so the file needs the domain model's
  // import when there are any.
  Imports = *imports;
  auto placed = layout::Place(projectExpr->Name, subProjectName, "application/dto", FirstUpperName + "Dto.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

::quorvel::codegen::File DtoFile(const DtoData& data) {
  return ScalaFile(data.RelativePath, data.PackName, data.Imports, "dto-object-struct", kTemplate, tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common
