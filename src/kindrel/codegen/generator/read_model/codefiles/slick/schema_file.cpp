// The Slick table class of the read model and its table query.
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"
#include "kindrel/codegen/generator/read_model/codefiles/slick/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace common = read_model::codefiles::common;

namespace {

// The row type, the projection and the column defs must agree in order and number. Inside a range
// the dot is the column, so the index name reaches the table through "$": model "user" and column
// "age" give table "users" and index "user_idx_age". Index names thus carry the table name, and
// every column gets one.
constexpr std::string_view kTemplate = R"(object {{ .FirstUpperName }}Schema {

  class {{ .FirstUpperName }}s(tag: Tag) extends Table[({{ .TableTypeDef }})](tag, "{{ scalaText .SnakeCaseName }}s") {
{{- range .ColumnDatas }}
    def {{ scalaName .FirstLowerName }} = column[{{ if .IsOption }}Option[{{ .TypeName }}]{{ else }}{{ .TypeName }}{{ end }}]("{{ scalaText .SnakeCaseName }}")
{{- end }}

    def * = ({{ .TableDef }})
{{ range .ColumnDatas }}
    def idx{{ .FirstUpperName }} = index("{{ scalaText $.SnakeCaseName }}_idx_{{ scalaText .SnakeCaseName }}", {{ scalaName .FirstLowerName }})
{{- end }}
  }

  val {{ scalaName .FirstLowerName "s" }} = TableQuery[{{ .FirstUpperName }}s]
}
)";

}  // namespace

// An empty folder makes Place return the root package of the project or subproject, to which the
// fixed path of the profile is added. The wildcard on api brings Table, Tag, Rep and the operators
// into scope.
base::Result<std::string> SlickImport(expr::ProjectExpr* projectExpr, const std::string& subProjectName) {
  auto placed = layout::Place(projectExpr->Name, subProjectName, "", "");
  if (!placed) return placed.error();
  return placed->PackName + ".infrastructure.slick.postgres.CustomPostgresProfile.api._";
}

// The row type and the projection are built in a single pass over the model fields so that they
// stay parallel. DaoData runs this load too and takes the row type from it.
base::Status SchemaData::LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                                  const std::string& subProjectName) {
  SnakeCaseName = ::quorvel::codegen::SnakeCase(schemaExpr->Name());
  FirstLowerName = schemaExpr->Name();
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  // These are appended to below, so a second load must start from empty values.
  TableTypeDef.clear();
  TableDef.clear();
  ColumnDatas.clear();
  auto columns = common::ModelFieldsOf(schemaExpr);
  if (!columns) return columns.error();
  for (const common::ModelField& f : *columns) {
    columnData c;
    c.FirstUpperName = layout::FirstUpper(f.Name);
    c.SnakeCaseName = ::quorvel::codegen::SnakeCase(f.Name);
    c.FirstLowerName = f.Name;
    // The Option is split off because the template writes it back around TypeName: "Option[Int]"
    // is held as "Int" with IsOption true.
    c.TypeName = fields::WithoutOption(f.ColumnType);
    c.IsOption = fields::IsOptionType(f.ColumnType);
    // A comma goes in only before a later column: "name" as String and "age" as Option[Int] give
    // "String,Option[Int]" here and "name,age" in TableDef.
    if (!TableTypeDef.empty()) TableTypeDef += ",";
    TableTypeDef += f.ColumnType;
    if (!TableDef.empty()) TableDef += ",";
    // The projection names the columns' defs, backquoted where they are.
    TableDef += ::quorvel::codegen::policy::ScalaIdentifier(f.Name);
    ColumnDatas.push_back(std::move(c));
  }
  auto imports = common::ValueObjectImports(schemaExpr, projectExpr, subProjectName);
  if (!imports) return imports.error();
  Imports = *imports;
  auto placed = layout::Place(projectExpr->Name, subProjectName, "infrastructure/slick/schema",
                              FirstUpperName + "Schema.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  // The namespace is spelled out because the member SlickImport hides the function of the same
  // name inside this class.
  auto imp = slick::SlickImport(projectExpr, subProjectName);
  if (!imp) return imp.error();
  SlickImport = *imp;
  return base::Ok();
}

::quorvel::codegen::File SchemaFile(const SchemaData& data) {
  // LocalDateTime is imported whether or not the model has a datetime column.
  std::vector<std::string> imports = {"java.time.LocalDateTime", data.SlickImport};
  imports.insert(imports.end(), data.Imports.begin(), data.Imports.end());
  return common::ScalaFile(data.RelativePath, data.PackName, imports, "schema-object-struct", kTemplate,
                           tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
