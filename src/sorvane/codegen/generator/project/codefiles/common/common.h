// File builders of the project skeleton (common files).
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

using ::quorvel::dsl::expr::RootExpr;
using ::quorvel::sorvane::codegen::settings::GoServiceSettings;
using ::quorvel::sorvane::codegen::settings::Persistence;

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

// The files of constants a service reads its settings from, each setting
// overridden by the environment variable of its name.
enum class Constants {
  Service,     // "pkg/constant/common.go": SERVICE_NAME and LOG_LEVEL
  Kafka,       // "pkg/constant/kafka.go": KAFKA_HOSTS
  Mysql,       // "pkg/constant/mysql.go": the MySQL connection settings
  Postgresql,  // "pkg/constant/postgresql.go": the PostgreSQL connection settings
};
::quorvel::codegen::File ConstantFile(const RootExpr& root, Constants which);

// "pkg/log/logger.go": the service's Logger (package "constant").
::quorvel::codegen::File LoggerFile(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/application/factory/message.go": message publisher and receiver factories.
::quorvel::codegen::File MessageFactory(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/application/factory/transaction.go": the framework's transaction context.
::quorvel::codegen::File TransactionFactory(const GoServiceSettings& settings, Persistence which);

// "pkg/application/factory/repository.go": only its header, for the domain model generator to append to.
::quorvel::codegen::File RepositoryFactoryFile(const RepositoryFactoryData& data);

// "pkg/application/factory/domain_service.go": only its header, for the domain model generator to append to.
::quorvel::codegen::File DomainServiceFactoryFile(const DomainServiceFactoryData& data);

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
