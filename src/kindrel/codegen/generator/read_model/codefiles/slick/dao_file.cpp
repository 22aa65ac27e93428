// The Slick data-access object of the read model: find-one by identifier
// and find by any of the fields, with offset and limit.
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
namespace policy = ::quorvel::codegen::policy;

namespace {

// The count comes back as an Int and is widened to the Long that the
// data-access trait's find promises.
constexpr std::string_view kTemplate = R"(object Slick{{ .FirstUpperName }}Dao {
{{- $U := .FirstUpperName }}{{ $u := .FirstLowerName }}{{ $row := .TableTypeDef }}
  def apply(): Slick{{ $U }}Dao = new Slick{{ $U }}Dao
}

class Slick{{ $U }}Dao extends {{ $U }}Dao {

  def findOne(queryOptions: Map[String, Any]): Future[Option[{{ $U }}Dto]] = {
    val {{ scalaName $u "Id" }} = queryOptions.get("{{ scalaText $u "Id" }}")
    val query = {{ $U }}Schema.{{ scalaName $u "s" }}.filter { {{ scalaName $u }} =>
      List(
        {{ scalaName $u "Id" }}.map({{ .IdCriterion }}),
      ).collect({ case Some(criteria) => criteria }).reduceLeftOption(_ && _).getOrElse(true: Rep[Boolean])
    }
    val queryCount = query.length
    val queryOne = query.take(1)
    val action = queryCount.result zip queryOne.result
    val result: Future[(Int, Seq[({{ $row }})])] = slick.db.run(action)
    result.map { case (count, rows) =>
      if (count == 0) None
      else {
        val row = rows.head
        Some(
          {{ $U }}Dto(
{{- range .DtoFieldDatas }}
            {{ scalaName .FirstLowerName }} = {{ .FromRow }},
{{- end }}
          )
        )
      }
    }
  }

  def find(queryOptions: Map[String, Any]): Future[(Long, List[{{ $U }}Dto])] = {
{{- range .DtoFieldDatas }}
    val {{ scalaName .FirstLowerName }} = queryOptions.get("{{ scalaText .FirstLowerName }}")
{{- end }}
    val offset = queryOptions.get("offset")
    val limit = queryOptions.get("limit")
    var query = {{ $U }}Schema.{{ scalaName $u "s" }}.filter { {{ scalaName $u }} =>
      List(
{{- range .DtoFieldDatas }}
        {{ scalaName .FirstLowerName }}.map({{ .Criterion }}),
{{- end }}
      ).collect({ case Some(criteria) => criteria }).reduceLeftOption(_ && _).getOrElse(true: Rep[Boolean])
    }
    val queryCount = query.length
    offset.foreach(offset => query = query.drop(offset.asInstanceOf[Int]))
    limit.foreach(limit => query = query.take(limit.asInstanceOf[Int]))
    val action = queryCount.result zip query.result
    val result: Future[(Int, Seq[({{ $row }})])] = slick.db.run(action)
    result.map { case (count, rows) =>
      if (count == 0) (0L, List.empty)
      else
        (
          count.toLong,
          rows.map { row =>
            {{ $U }}Dto(
{{- range .DtoFieldDatas }}
              {{ scalaName .FirstLowerName }} = {{ .FromRow }},
{{- end }}
            )
          }.toList
        )
    }
  }
}
)";

// A query option's value is text for a datetime, which the column holds as
// a LocalDateTime.
std::string OptionValue(const common::ModelField& f, const std::string& value) {
  // A query option arrives as Any, so it is cast to the field's type with the Option taken off. A
  // field of type Option[Int] and the value "_" give "_.asInstanceOf[Int]".
  if (!f.IsDatetime) return value + ".asInstanceOf[" + fields::WithoutOption(f.Type) + "]";
  // The formatter carries its full package name because the imports DaoFile writes hold
  // LocalDateTime but not DateTimeFormatter.
  return "LocalDateTime.parse(" + value +
         ".asInstanceOf[String], java.time.format.DateTimeFormatter.ofPattern(\"yyyy-MM-dd HH:mm:ss\"))";
}

// The filter of a field on a query option: a column that may be NULL
// compares to an Option, which counts as false when the column is NULL.
std::string Criterion(const std::string& row, const common::ModelField& f) {
  // The row name comes in already escaped, whereas the field name is escaped here, so a field
  // whose name needs backquotes still yields a valid selection.
  const std::string column = row + "." + policy::ScalaIdentifier(f.Name);
  // Whether the column may be NULL is read from ColumnType, while OptionValue casts to the type
  // without its Option. The getOrElse(false) turns the optional comparison into a plain Boolean
  // column, which the template needs to join the criteria with &&.
  if (fields::IsOptionType(f.ColumnType)) {
    // The parameter is named because an underscore inside the parentheses would make a function of
    // the parenthesised part alone, and getOrElse would then be called on that function.
    return "value => (" + column + " === " + OptionValue(f, "value") + ").getOrElse(false)";
  }
  // An underscore would not work here either: it would bind within the argument of
  // LocalDateTime.parse instead of the whole comparison.
  if (f.IsDatetime) return "value => " + column + " === " + OptionValue(f, "value");
  // With nothing wrapped around the cast, the underscore spans the whole comparison: row "user"
  // and an Int field "age" give "user.age === _.asInstanceOf[Int]".
  return column + " === " + OptionValue(f, "_");
}

}  // namespace

// Gathers what the template and DaoFile read. The first step that fails ends the load and its
// error is returned, so the data is fit for DaoFile only after an Ok status.
base::Status DaoData::LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                               const std::string& subProjectName) {
  FirstLowerName = schemaExpr->Name();
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  // The table is loaded only to borrow its row type, imports and package, so the tuple type in
  // this file is the very one the schema file declares.
  SchemaData table;
  if (auto st = table.LoadFrom(schemaExpr, projectExpr, subProjectName); !st) return st;
  TableTypeDef = table.TableTypeDef;
  DtoFieldDatas.clear();
  // This must equal the name the template gives the parameter of its filter functions, since each
  // criterion selects its column from it.
  const std::string row = policy::ScalaIdentifier(FirstLowerName);
  auto flatColumns = common::ModelFieldsOf(schemaExpr);
  if (!flatColumns) return flatColumns.error();
  const std::vector<common::ModelField>& columns = *flatColumns;
  int n = 0;
  // Tuple members count from 1, and a braced list is evaluated left to right, so ++n has run
  // before n is read again: three columns give row._1, row._2 and row._3. The order agrees with
  // TableTypeDef because both follow ModelFieldsOf.
  for (const common::ModelField& f : columns) {
    // A row of one column is that column's value, not a tuple.
    dtoFieldData d{f.Name, ++n, columns.size() == 1 ? "row" : "row._" + std::to_string(n), Criterion(row, f)};
    // The time is turned into text after the row access, inside map when the field is optional:
    // the second of several columns becomes "row._2.map(time => time.toString)".
    if (f.IsDatetime) d.FromRow += fields::IsOptionType(f.Type) ? ".map(time => time.toString)" : ".toString";
    // The find-one filter reuses the criterion of the field called after the model, "userId" for
    // "user".
    if (f.Name == FirstLowerName + "Id") IdCriterion = d.Criterion;
    DtoFieldDatas.push_back(std::move(d));
  }
  if (IdCriterion.empty()) {
    // The model has no identifier field: the filter names the one the
    // read model counts on all the same.
    IdCriterion = row + "." + policy::ScalaIdentifier(FirstLowerName + "Id") + " === _.asInstanceOf[String]";
  }
  auto placed = layout::Place(projectExpr->Name, subProjectName, "infrastructure/dao",
                              "Slick" + FirstUpperName + "Dao.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  slickImport = table.SlickImport;
  // Just the package of the DTO is wanted, hence the empty file name.
  auto dto = layout::Place(projectExpr->Name, subProjectName, "application/dto", "");
  if (!dto) return dto.error();
  ModelImports = {dto->PackName + "." + FirstUpperName + "Dto", table.PackName + "." + FirstUpperName + "Schema"};
  // The row type can name value objects, so the table's own imports are needed here too.
  ModelImports.insert(ModelImports.end(), table.Imports.begin(), table.Imports.end());
  return base::Ok();
}

::quorvel::codegen::File DaoFile(const DaoData& data) {
  // The global execution context is there for the map calls on Future, which take one implicitly;
  // the Slick import brings in the column operators and the run types.
  std::vector<std::string> imports = {"java.time.LocalDateTime", data.slickImport,
                                      "scala.concurrent.ExecutionContext.Implicits.global", "scala.concurrent.Future"};
  imports.insert(imports.end(), data.ModelImports.begin(), data.ModelImports.end());
  return common::ScalaFile(data.RelativePath, data.PackName, imports, "dao-object-struct", kTemplate, tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
