// The Slick data-access object of the read model: find-one by identifier
// and find by any of the fields, with offset and limit.
#include "codegen/scala/name_scope.h"
#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"
#include "kindrel/codegen/generator/read_model/codefiles/slick/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace common = read_model::codefiles::common;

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
        {{ scalaName $u "Id" }}.map({{ scalaName $u }}.{{ scalaName $u "Id" }} === _.asInstanceOf[String]),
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
            {{ scalaName .FirstLowerName }} = row._{{ .Number }}{{ if .IsDatetime }}.map(time => time.toString){{ end }},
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
        {{ scalaName .FirstLowerName }}.map({{ scalaName $u }}.{{ scalaName .FirstLowerName }} === _.asInstanceOf[{{ .TypeName }}]),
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
              {{ scalaName .FirstLowerName }} = row._{{ .Number }}{{ if .IsDatetime }}.map(time => time.toString){{ end }},
{{- end }}
            )
          }.toList
        )
    }
  }
}
)";

}  // namespace

base::Status DaoData::LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                               const std::string& subProjectName) {
  FirstLowerName = schemaExpr->Name();
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  SchemaData table;
  if (auto st = table.LoadFrom(schemaExpr, projectExpr, subProjectName); !st) return st;
  TableTypeDef = table.TableTypeDef;
  auto fields = common::FlattenedFields(schemaExpr);
  if (!fields) return fields.error();
  DtoFieldDatas.clear();
  int n = 0;
  for (const auto& f : *fields) {
    DtoFieldDatas.push_back({f.Name, ::quorvel::codegen::scala::ScalaNativeTypeNameFromAttributeTypeName(f.TypeName),
                             ++n, f.TypeName == "datetime"});
  }
  auto placed = layout::Place(projectExpr->Name, subProjectName, "infrastructure/dao",
                              "Slick" + FirstUpperName + "Dao.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  slickImport = table.SlickImport;
  auto dto = layout::Place(projectExpr->Name, subProjectName, "application/dto", "");
  if (!dto) return dto.error();
  ModelImports = {dto->PackName + "." + FirstUpperName + "Dto", table.PackName + "." + FirstUpperName + "Schema"};
  return base::Ok();
}

::quorvel::codegen::File DaoFile(const DaoData& data) {
  std::vector<std::string> imports = {"java.time.LocalDateTime", data.slickImport,
                                      "scala.concurrent.ExecutionContext.Implicits.global", "scala.concurrent.Future"};
  imports.insert(imports.end(), data.ModelImports.begin(), data.ModelImports.end());
  return common::ScalaFile(data.RelativePath, data.PackName, imports, "dao-object-struct", kTemplate, tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
