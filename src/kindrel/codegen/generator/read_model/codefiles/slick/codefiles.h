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
  // The domain model, where a column holds one of its value objects.
  std::vector<std::string> Imports;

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
  int Number = 0;
  // The DTO's value made from the row's element ._{Number}: a datetime
  // column's time as text.
  std::string FromRow;
  // The filter of find on the field's query option, a function of the
  // option's value (a Rep[Boolean], so that the filters combine).
  std::string Criterion;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.dtoFieldData",
      platform::tmpl::Field("FirstLowerName", &dtoFieldData::FirstLowerName),
      platform::tmpl::Field("Number", &dtoFieldData::Number),
      platform::tmpl::Field("FromRow", &dtoFieldData::FromRow),
      platform::tmpl::Field("Criterion", &dtoFieldData::Criterion));
};

struct DaoData {
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::string TableTypeDef;
  std::vector<dtoFieldData> DtoFieldDatas;
  // The find-one filter on the model's identifier.
  std::string IdCriterion;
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
      platform::tmpl::Field("IdCriterion", &DaoData::IdCriterion),
      platform::tmpl::Field("PackName", &DaoData::PackName),
      platform::tmpl::Field("RelativePath", &DaoData::RelativePath),
      platform::tmpl::Field("slickImport", &DaoData::slickImport));
};

::quorvel::codegen::File DaoFile(const DaoData& data);

struct dbFieldData {
  std::string FirstLowerName;
  // The column's value, from the event's field (see DbIoActionData).
  std::string Value;
  // The event's field is an Option type: the column changes only when it
  // holds a value, named like the field inside Value.
  bool IsOption = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.dbFieldData",
      platform::tmpl::Field("FirstLowerName", &dbFieldData::FirstLowerName),
      platform::tmpl::Field("Value", &dbFieldData::Value),
      platform::tmpl::Field("IsOption", &dbFieldData::IsOption));
};

struct DbIoActionData {
  std::string FirstLowerName;
  std::string FirstUpperName;
  // The row inserted from the creation event: every column, its value from
  // the event's field of the same name (or, for a value object, its
  // fields), the event's time for a datetime, else the zero value.
  std::vector<dbFieldData> DbFieldDatas;
  // The columns the update event changes: the fields it holds, but the
  // identifier that finds the row.
  std::vector<dbFieldData> UpdateFieldDatas;
  // Which actions there are: one per event of the entity, which it has when
  // the service named like the model has the command (update and remove
  // also need the identifier in their payloads to find the row).
  bool HasInsert = false;
  bool HasUpdate = false;
  bool HasRemove = false;
  std::string PackName;
  std::string RelativePath;
  std::string slickImport;
  // The table schema, the entity behaviour's events and the domain model,
  // which live in other packages.
  std::vector<std::string> Imports;

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ServiceExpr* serviceExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("slick.DbIoActionData",
      platform::tmpl::Field("FirstLowerName", &DbIoActionData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &DbIoActionData::FirstUpperName),
      platform::tmpl::Field("DbFieldDatas", &DbIoActionData::DbFieldDatas),
      platform::tmpl::Field("UpdateFieldDatas", &DbIoActionData::UpdateFieldDatas),
      platform::tmpl::Field("HasInsert", &DbIoActionData::HasInsert),
      platform::tmpl::Field("HasUpdate", &DbIoActionData::HasUpdate),
      platform::tmpl::Field("HasRemove", &DbIoActionData::HasRemove),
      platform::tmpl::Field("PackName", &DbIoActionData::PackName),
      platform::tmpl::Field("RelativePath", &DbIoActionData::RelativePath),
      platform::tmpl::Field("slickImport", &DbIoActionData::slickImport));
};

::quorvel::codegen::File DbIoActionFile(const DbIoActionData& data);

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
