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

namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace base = ::quorvel::platform::base;
namespace tmpl = ::quorvel::platform::tmpl;
using common::GoServiceSettings;

struct ModelData {
  common::NamingFields naming;
  std::string Def;

  // Replaces the meta of the schema's top-level children by their pg tags.
  base::Status LoadFrom(const expr::CustomType* schema);

  static constexpr auto kTemplateFields = tmpl::MapFields(
      tmpl::Embed(&ModelData::naming),
      tmpl::Field("Def", &ModelData::Def));
};

struct modelField {
  std::string FieldFirstUpperName;

  static constexpr auto kTemplateFields = tmpl::MapFields(
      tmpl::Field("FieldFirstUpperName", &modelField::FieldFirstUpperName));
};

struct RepositoryData {
  std::string ParentPath;  // the qualifier of the domain types
  std::string ProjectRepository;
  common::NamingFields naming;
  std::string InsertScanStr, InsertSqlIntoStr, InsertSqlValuesStr, InsertSqlReturningStr, InsertValueStr;
  std::string UpdateScanStr, UpdateSqlSetStr, UpdateSqlReturningStr, UpdateValueStr;
  std::vector<modelField> ModelFields;
  common::IdentityField identity;
  // The import path of the entity's package.
  std::string domainImportPath;

  base::Status LoadFrom(const expr::CustomType* schema, const expr::ProjectExpr* project, std::string_view parentPath);

  static constexpr auto kTemplateFields = tmpl::MapFields(
      tmpl::Embed(&RepositoryData::naming),
      tmpl::Field("ParentPath", &RepositoryData::ParentPath),
      tmpl::Field("ProjectRepository", &RepositoryData::ProjectRepository),
      tmpl::Field("InsertScanStr", &RepositoryData::InsertScanStr),
      tmpl::Field("InsertSqlIntoStr", &RepositoryData::InsertSqlIntoStr),
      tmpl::Field("InsertSqlValuesStr", &RepositoryData::InsertSqlValuesStr),
      tmpl::Field("InsertSqlReturningStr", &RepositoryData::InsertSqlReturningStr),
      tmpl::Field("InsertValueStr", &RepositoryData::InsertValueStr),
      tmpl::Field("UpdateScanStr", &RepositoryData::UpdateScanStr),
      tmpl::Field("UpdateSqlSetStr", &RepositoryData::UpdateSqlSetStr),
      tmpl::Field("UpdateSqlReturningStr", &RepositoryData::UpdateSqlReturningStr),
      tmpl::Field("UpdateValueStr", &RepositoryData::UpdateValueStr),
      tmpl::Field("ModelFields", &RepositoryData::ModelFields),
      tmpl::Field("IdZeroTest", &RepositoryData::identity, &common::IdentityField::ZeroTest),
      tmpl::Field("IdGoType", &RepositoryData::identity, &common::IdentityField::GoType));
};

struct RepositoryFactoryData {
  std::string FirstUpperName;
  std::string DomainModuleName;

  void LoadFrom(const expr::CustomType* schema, std::string_view parentPath);

  static constexpr auto kTemplateFields = tmpl::MapFields(
      tmpl::Field("FirstUpperName", &RepositoryFactoryData::FirstUpperName),
      tmpl::Field("DomainModuleName", &RepositoryFactoryData::DomainModuleName));
};

struct DomainServiceData {
  std::string SnakeCaseName;
  std::string FirstUpperName;

  void LoadFrom(std::string_view name);

  static constexpr auto kTemplateFields = tmpl::MapFields(
      tmpl::Field("SnakeCaseName", &DomainServiceData::SnakeCaseName),
      tmpl::Field("FirstUpperName", &DomainServiceData::FirstUpperName));
};

struct DomainServiceFactoryData {
  std::string FirstUpperName;

  void LoadFrom(std::string_view name);

  static constexpr auto kTemplateFields = tmpl::MapFields(
      tmpl::Field("FirstUpperName", &DomainServiceFactoryData::FirstUpperName));
};

// "pkg/infrastructure/pg/models/s.go".
core::File ModelFile(const ModelData& data);
// "pkg/infrastructure/repository/pg_s_repository.go".
core::File RepositoryFile(const RepositoryData& data, const GoServiceSettings& settings);
// Appended to "pkg/application/factory/repository.go" unless the file
// already defines CreateXRepository.
core::File RepositoryFactoryFunc(const RepositoryFactoryData& data);
// "pkg/infrastructure/domain_service/pg_s_service.go".
core::File DomainServiceFile(const DomainServiceData& data, const GoServiceSettings& settings);
// Appended to "pkg/application/factory/domain_service.go" unless the file
// already defines CreateXService.
core::File DomainServiceFactoryFunc(const DomainServiceFactoryData& data);

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg
