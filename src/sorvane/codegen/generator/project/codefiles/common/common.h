// File builders of the project skeleton (common files).
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

namespace core = ::quorvel::codegen;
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
core::File ReadmeFile(const RootExpr& root);

// ".gitignore" of a Go project.
core::File GitIgnoreFile(const RootExpr& root);

// "main.go": the main program.
core::File MainFile(const RootExpr& root);

// "Dockerfile"; the project must have a contact (checked by Gen).
core::File DockerFile(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/constant/common.go": SERVICE_NAME and LOG_LEVEL.
core::File ConstantFile(const RootExpr& root);

// "pkg/log/logger.go": the service's Logger (package "constant").
core::File LoggerFile(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/constant/kafka.go": KAFKA_HOSTS.
core::File MomConstantFile(const RootExpr& root);

// "pkg/application/factory/message.go": message publisher and receiver factories.
core::File MessageFactory(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/constant/mysql.go": the MySQL connection settings.
core::File PersistenceConstantFile(const RootExpr& root);

// "pkg/application/factory/repository.go": only its header, for the domain model generator to append to.
core::File RepositoryFactoryFile(const RepositoryFactoryData& data);

// "pkg/application/factory/domain_service.go": only its header, for the domain model generator to append to.
core::File DomainServiceFactoryFile(const DomainServiceFactoryData& data);

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
