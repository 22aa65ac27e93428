// The beego ORM persistence of an entity: the ORM model, the repository on
// that model and the repository factory function appended to the project's
// repository factory file.
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/schema.h"
#include "dsl/expr/service.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::beego {

using common::GoServiceSettings;

struct RepositoryData {
  std::string projectRepository;
  common::NamingFields naming;
  common::IdentityField identity;
  // The key FindOne looks the entity up by: the schema's name as written
  // followed by "Id", as a Go literal; the service passes the same key.
  std::string IdKey;

  platform::base::Status LoadFrom(const dsl::expr::CustomType* schema, const dsl::expr::ProjectExpr* project);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Embed(&RepositoryData::naming),
      platform::tmpl::Field("projectRepository", &RepositoryData::projectRepository),
      platform::tmpl::Field("IdZeroTest", &RepositoryData::identity, &common::IdentityField::ZeroTest),
      platform::tmpl::Field("IdFromInt64", &RepositoryData::identity, &common::IdentityField::FromInt64),
      platform::tmpl::Field("IdKey", &RepositoryData::IdKey));
};

struct RepositoryFactoryData {
  std::string FirstUpperName;

  void LoadFrom(const dsl::expr::CustomType* schema);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("FirstUpperName", &RepositoryFactoryData::FirstUpperName));
};

// "pkg/infrastructure/repository/beego_s_repository.go"; the domain types
// are named under the qualifier domain, imported from the folder of the
// entity (pkg/domain, or pkg/domain/P with a parent path).
::quorvel::codegen::File RepositoryFile(const RepositoryData& data, std::string_view parentPath, const GoServiceSettings& settings);
// Appended to "pkg/application/factory/repository.go" unless the file
// already defines CreateXRepository.
::quorvel::codegen::File RepositoryFactoryFunc(const RepositoryFactoryData& data);

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::beego
