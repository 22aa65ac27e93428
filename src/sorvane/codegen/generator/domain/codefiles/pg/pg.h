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
#include "platform/tmpl/template.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg {

using common::GoServiceSettings;

struct ModelData {
  common::NamingFields naming;
  std::string Def;

  // Replaces the meta of the schema's top-level children by their pg tags.
  platform::base::Status LoadFrom(const dsl::expr::CustomType* schema);
  platform::tmpl::Value ToValue() const;
};

struct modelField {
  std::string FieldFirstUpperName;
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

  platform::base::Status LoadFrom(const dsl::expr::CustomType* schema, const dsl::expr::ProjectExpr* project, std::string_view parentPath);
  platform::tmpl::Value ToValue() const;
};

struct RepositoryFactoryData {
  std::string FirstUpperName;
  std::string DomainModuleName;

  void LoadFrom(const dsl::expr::CustomType* schema, std::string_view parentPath);
  platform::tmpl::Value ToValue() const;
};

struct DomainServiceData {
  std::string SnakeCaseName;
  std::string FirstUpperName;

  void LoadFrom(std::string_view name);
  platform::tmpl::Value ToValue() const;
};

struct DomainServiceFactoryData {
  std::string FirstUpperName;

  void LoadFrom(std::string_view name);
  platform::tmpl::Value ToValue() const;
};

// "pkg/infrastructure/pg/models/s.go".
::quorvel::codegen::File ModelFile(const ModelData& data);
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
