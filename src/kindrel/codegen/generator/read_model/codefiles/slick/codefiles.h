// The Slick files of a read model on PostgreSQL: the table schema, the
// data-access object that implements find-one and find, and the database
// actions that keep the table in step with the entity's persistent events.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "platform/base/result.h"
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
  platform::tmpl::Value ToValue() const;
};

::quorvel::codegen::File SchemaFile(const SchemaData& data);

struct dtoFieldData {
  std::string FirstLowerName;
  std::string TypeName;
  int Number = 0;
  bool IsDatetime = false;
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
  platform::tmpl::Value ToValue() const;
};

::quorvel::codegen::File DaoFile(const DaoData& data);

struct dbFieldData {
  std::string FirstLowerName;
  bool IsDatetime = false;
  // The column is an Option type, so an inserted value is wrapped in Some.
  bool IsOption = false;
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
  platform::tmpl::Value ToValue() const;
};

::quorvel::codegen::File DbIoActionFile(const DbIoActionData& data);

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
