// The go-pg persistence: for an entity, the pg model, the repository with
// its SQL statements and the repository factory function; for a domain
// service, the service bound to a pg transaction and its factory function.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/schema.h"
#include "dsl/expr/service.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg {

using common::GoServiceSettings;

struct modelField {
  std::string FieldFirstUpperName;

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("FieldFirstUpperName", &modelField::FieldFirstUpperName));
};

struct RepositoryData {
  std::string ParentPath;  // the qualifier of the domain types
  std::string ProjectRepository;
  common::NamingFields naming;
  std::string InsertScanStr, InsertSqlIntoStr, InsertSqlValuesStr, InsertSqlReturningStr, InsertValueStr;
  std::string UpdateScanStr, UpdateSqlSetStr, UpdateSqlReturningStr, UpdateValueStr;
  std::vector<modelField> ModelFields;
  // The SQL texts as Go literals; their names are quoted where PostgreSQL
  // reserves them.
  std::string InsertStatementLiteral, UpdateStatementLiteral, FindOneConditionLiteral;
  common::IdentityField identity;
  // The import path of the entity's package.
  std::string domainImportPath;
  // The key FindOne looks the entity up by: the schema's name as written
  // followed by "Id", as a Go literal; the service passes the same key.
  std::string IdKey;

  platform::base::Status LoadFrom(const dsl::expr::CustomType* schema, const dsl::expr::ProjectExpr* project, std::string_view parentPath);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Embed(&RepositoryData::naming),
      platform::tmpl::Field("ParentPath", &RepositoryData::ParentPath),
      platform::tmpl::Field("ProjectRepository", &RepositoryData::ProjectRepository),
      platform::tmpl::Field("InsertScanStr", &RepositoryData::InsertScanStr),
      platform::tmpl::Field("InsertSqlIntoStr", &RepositoryData::InsertSqlIntoStr),
      platform::tmpl::Field("InsertSqlValuesStr", &RepositoryData::InsertSqlValuesStr),
      platform::tmpl::Field("InsertSqlReturningStr", &RepositoryData::InsertSqlReturningStr),
      platform::tmpl::Field("InsertValueStr", &RepositoryData::InsertValueStr),
      platform::tmpl::Field("UpdateScanStr", &RepositoryData::UpdateScanStr),
      platform::tmpl::Field("UpdateSqlSetStr", &RepositoryData::UpdateSqlSetStr),
      platform::tmpl::Field("UpdateSqlReturningStr", &RepositoryData::UpdateSqlReturningStr),
      platform::tmpl::Field("UpdateValueStr", &RepositoryData::UpdateValueStr),
      platform::tmpl::Field("ModelFields", &RepositoryData::ModelFields),
      platform::tmpl::Field("InsertStatementLiteral", &RepositoryData::InsertStatementLiteral),
      platform::tmpl::Field("UpdateStatementLiteral", &RepositoryData::UpdateStatementLiteral),
      platform::tmpl::Field("FindOneConditionLiteral", &RepositoryData::FindOneConditionLiteral),
      platform::tmpl::Field("IdZeroTest", &RepositoryData::identity, &common::IdentityField::ZeroTest),
      platform::tmpl::Field("IdGoType", &RepositoryData::identity, &common::IdentityField::GoType),
      platform::tmpl::Field("IdKey", &RepositoryData::IdKey));
};

struct RepositoryFactoryData {
  std::string FirstUpperName;
  std::string DomainModuleName;

  void LoadFrom(const dsl::expr::CustomType* schema, std::string_view parentPath);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("FirstUpperName", &RepositoryFactoryData::FirstUpperName),
      platform::tmpl::Field("DomainModuleName", &RepositoryFactoryData::DomainModuleName));
};

struct DomainServiceData {
  std::string SnakeCaseName;
  std::string FirstUpperName;

  void LoadFrom(std::string_view name);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("SnakeCaseName", &DomainServiceData::SnakeCaseName),
      platform::tmpl::Field("FirstUpperName", &DomainServiceData::FirstUpperName));
};

struct DomainServiceFactoryData {
  std::string FirstUpperName;

  void LoadFrom(std::string_view name);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("FirstUpperName", &DomainServiceFactoryData::FirstUpperName));
};

// "pkg/infrastructure/repository/pg_s_repository.go".
::quorvel::codegen::File RepositoryFile(const RepositoryData& data, const GoServiceSettings& settings);
// Appended to "pkg/application/factory/repository.go" unless the file
// already defines CreateXRepository.
::quorvel::codegen::File RepositoryFactoryFunc(const RepositoryFactoryData& data);
// "pkg/infrastructure/domain_service/pg_s_service.go".
::quorvel::codegen::File DomainServiceFile(const DomainServiceData& data, const GoServiceSettings& settings);
// Appended to "pkg/application/factory/domain_service.go" unless the file
// already defines CreateXService.
::quorvel::codegen::File DomainServiceFactoryFunc(const DomainServiceFactoryData& data);

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg
