// The Slick files of a read model on PostgreSQL: the table schema, the
// data-access object that implements find-one and find, and the database
// actions that keep the table in step with the entity's persistent events.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

// The import of the project's Slick profile: the package prefix followed by
// ".infrastructure.slick.postgres.CustomPostgresProfile.api._".
base::Result<std::string> SlickImport(expr::ProjectExpr* projectExpr, const std::string& subProjectName);

struct columnData {
  std::string FirstUpperName;
  std::string SnakeCaseName;
  std::string FirstLowerName;
  std::string TypeName;
  bool IsOption = false;

  static constexpr auto kTemplateFields = tmpl::RecordFields("slick.columnData",
      tmpl::Field("FirstUpperName", &columnData::FirstUpperName),
      tmpl::Field("SnakeCaseName", &columnData::SnakeCaseName),
      tmpl::Field("FirstLowerName", &columnData::FirstLowerName),
      tmpl::Field("TypeName", &columnData::TypeName),
      tmpl::Field("IsOption", &columnData::IsOption));
};

struct SchemaData {
  std::string SnakeCaseName;
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::string TableTypeDef;
  std::string TableDef;
  std::vector<columnData> ColumnDatas;
  std::string PackName;
  std::string RelativePath;
  std::string SlickImport;

  base::Status LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = tmpl::RecordFields("slick.SchemaData",
      tmpl::Field("SnakeCaseName", &SchemaData::SnakeCaseName),
      tmpl::Field("FirstLowerName", &SchemaData::FirstLowerName),
      tmpl::Field("FirstUpperName", &SchemaData::FirstUpperName),
      tmpl::Field("TableTypeDef", &SchemaData::TableTypeDef),
      tmpl::Field("TableDef", &SchemaData::TableDef),
      tmpl::Field("ColumnDatas", &SchemaData::ColumnDatas),
      tmpl::Field("PackName", &SchemaData::PackName),
      tmpl::Field("RelativePath", &SchemaData::RelativePath),
      tmpl::Field("SlickImport", &SchemaData::SlickImport));
};

::quorvel::codegen::File SchemaFile(const SchemaData& data);

struct dtoFieldData {
  std::string FirstLowerName;
  std::string TypeName;
  int Number = 0;
  bool IsDatetime = false;

  static constexpr auto kTemplateFields = tmpl::RecordFields("slick.dtoFieldData",
      tmpl::Field("FirstLowerName", &dtoFieldData::FirstLowerName),
      tmpl::Field("TypeName", &dtoFieldData::TypeName),
      tmpl::Field("Number", &dtoFieldData::Number),
      tmpl::Field("IsDatetime", &dtoFieldData::IsDatetime));
};

struct DaoData {
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::string TableTypeDef;
  std::vector<dtoFieldData> DtoFieldDatas;
  std::string PackName;
  std::string RelativePath;
  std::string slickImport;
  // The DTO and the table schema, which live in other packages.
  std::vector<std::string> ModelImports;

  base::Status LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = tmpl::RecordFields("slick.DaoData",
      tmpl::Field("FirstLowerName", &DaoData::FirstLowerName),
      tmpl::Field("FirstUpperName", &DaoData::FirstUpperName),
      tmpl::Field("TableTypeDef", &DaoData::TableTypeDef),
      tmpl::Field("DtoFieldDatas", &DaoData::DtoFieldDatas),
      tmpl::Field("PackName", &DaoData::PackName),
      tmpl::Field("RelativePath", &DaoData::RelativePath),
      tmpl::Field("slickImport", &DaoData::slickImport));
};

::quorvel::codegen::File DaoFile(const DaoData& data);

struct dbFieldData {
  std::string FirstLowerName;
  bool IsDatetime = false;
  // The column is an Option type, so an inserted value is wrapped in Some.
  bool IsOption = false;

  static constexpr auto kTemplateFields = tmpl::RecordFields("slick.dbFieldData",
      tmpl::Field("FirstLowerName", &dbFieldData::FirstLowerName),
      tmpl::Field("IsDatetime", &dbFieldData::IsDatetime),
      tmpl::Field("IsOption", &dbFieldData::IsOption));
};

struct DbIoActionData {
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::vector<dbFieldData> DbFieldDatas;
  std::string PackName;
  std::string RelativePath;
  std::string slickImport;
  // The table schema, which lives in another package.
  std::string SchemaImport;

  base::Status LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = tmpl::RecordFields("slick.DbIoActionData",
      tmpl::Field("FirstLowerName", &DbIoActionData::FirstLowerName),
      tmpl::Field("FirstUpperName", &DbIoActionData::FirstUpperName),
      tmpl::Field("DbFieldDatas", &DbIoActionData::DbFieldDatas),
      tmpl::Field("PackName", &DbIoActionData::PackName),
      tmpl::Field("RelativePath", &DbIoActionData::RelativePath),
      tmpl::Field("slickImport", &DbIoActionData::slickImport));
};

::quorvel::codegen::File DbIoActionFile(const DbIoActionData& data);

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
