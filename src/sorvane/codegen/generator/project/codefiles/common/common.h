// File builders of the project skeleton (common files).
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

using ::quorvel::dsl::expr::RootExpr;
using ::quorvel::sorvane::codegen::settings::GoServiceSettings;

// Data of the factory files that the domain model generator appends to.
struct RepositoryFactoryData {
  std::string projectRepository;
  void LoadFrom(const ::quorvel::dsl::expr::ProjectExpr* project);
};

struct DomainServiceFactoryData {
  std::string projectRepository;
  void LoadFrom(const ::quorvel::dsl::expr::ProjectExpr* project);
};

// "README.md": "#" and the project name, no line end.
::quorvel::codegen::File ReadmeFile(const RootExpr& root);

// ".gitignore" of a Go project.
::quorvel::codegen::File GitIgnoreFile(const RootExpr& root);

// "main.go": the main program.
::quorvel::codegen::File MainFile(const RootExpr& root);

// "Dockerfile"; the project must have a contact (checked by Gen).
::quorvel::codegen::File DockerFile(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/constant/common.go": SERVICE_NAME and LOG_LEVEL.
::quorvel::codegen::File ConstantFile(const RootExpr& root);

// "pkg/log/logger.go": the service's Logger (package "constant").
::quorvel::codegen::File LoggerFile(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/constant/kafka.go": KAFKA_HOSTS.
::quorvel::codegen::File MomConstantFile(const RootExpr& root);

// "pkg/application/factory/message.go": message publisher and receiver factories.
::quorvel::codegen::File MessageFactory(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/constant/mysql.go": the MySQL connection settings.
::quorvel::codegen::File PersistenceConstantFile(const RootExpr& root);

// "pkg/application/factory/repository.go": only its header, for the domain model generator to append to.
::quorvel::codegen::File RepositoryFactoryFile(const RepositoryFactoryData& data);

// "pkg/application/factory/domain_service.go": only its header, for the domain model generator to append to.
::quorvel::codegen::File DomainServiceFactoryFile(const DomainServiceFactoryData& data);

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
