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

// The import of the project's Slick profile: the package prefix followed by
// ".infrastructure.slick.postgres.CustomPostgresProfile.api._".
platform::base::Result<std::string> SlickImport(dsl::expr::ProjectExpr* projectExpr, const std::string& subProjectName);

struct columnData {
  std::string FirstUpperName;
  std::string SnakeCaseName;
  std::string FirstLowerName;
  std::string TypeName;
  bool IsOption = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.columnData",
      platform::tmpl::Field("FirstUpperName", &columnData::FirstUpperName),
      platform::tmpl::Field("SnakeCaseName", &columnData::SnakeCaseName),
      platform::tmpl::Field("FirstLowerName", &columnData::FirstLowerName),
      platform::tmpl::Field("TypeName", &columnData::TypeName),
      platform::tmpl::Field("IsOption", &columnData::IsOption));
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

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.SchemaData",
      platform::tmpl::Field("SnakeCaseName", &SchemaData::SnakeCaseName),
      platform::tmpl::Field("FirstLowerName", &SchemaData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &SchemaData::FirstUpperName),
      platform::tmpl::Field("TableTypeDef", &SchemaData::TableTypeDef),
      platform::tmpl::Field("TableDef", &SchemaData::TableDef),
      platform::tmpl::Field("ColumnDatas", &SchemaData::ColumnDatas),
      platform::tmpl::Field("PackName", &SchemaData::PackName),
      platform::tmpl::Field("RelativePath", &SchemaData::RelativePath),
      platform::tmpl::Field("SlickImport", &SchemaData::SlickImport));
};

::quorvel::codegen::File SchemaFile(const SchemaData& data);

struct dtoFieldData {
  std::string FirstLowerName;
  std::string TypeName;
  int Number = 0;
  bool IsDatetime = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.dtoFieldData",
      platform::tmpl::Field("FirstLowerName", &dtoFieldData::FirstLowerName),
      platform::tmpl::Field("TypeName", &dtoFieldData::TypeName),
      platform::tmpl::Field("Number", &dtoFieldData::Number),
      platform::tmpl::Field("IsDatetime", &dtoFieldData::IsDatetime));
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

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.DaoData",
      platform::tmpl::Field("FirstLowerName", &DaoData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &DaoData::FirstUpperName),
      platform::tmpl::Field("TableTypeDef", &DaoData::TableTypeDef),
      platform::tmpl::Field("DtoFieldDatas", &DaoData::DtoFieldDatas),
      platform::tmpl::Field("PackName", &DaoData::PackName),
      platform::tmpl::Field("RelativePath", &DaoData::RelativePath),
      platform::tmpl::Field("slickImport", &DaoData::slickImport));
};

::quorvel::codegen::File DaoFile(const DaoData& data);

struct dbFieldData {
  std::string FirstLowerName;
  bool IsDatetime = false;
  // The column is an Option type, so an inserted value is wrapped in Some.
  bool IsOption = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.dbFieldData",
      platform::tmpl::Field("FirstLowerName", &dbFieldData::FirstLowerName),
      platform::tmpl::Field("IsDatetime", &dbFieldData::IsDatetime),
      platform::tmpl::Field("IsOption", &dbFieldData::IsOption));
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

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.DbIoActionData",
      platform::tmpl::Field("FirstLowerName", &DbIoActionData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &DbIoActionData::FirstUpperName),
      platform::tmpl::Field("DbFieldDatas", &DbIoActionData::DbFieldDatas),
      platform::tmpl::Field("PackName", &DbIoActionData::PackName),
      platform::tmpl::Field("RelativePath", &DbIoActionData::RelativePath),
      platform::tmpl::Field("slickImport", &DbIoActionData::slickImport));
};

::quorvel::codegen::File DbIoActionFile(const DbIoActionData& data);

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
