// File builders of the project skeleton (pg files).
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::pg {

using ::quorvel::dsl::expr::RootExpr;
using ::quorvel::sorvane::codegen::settings::GoServiceSettings;

// The project name exactly as written, whatever the field's name says.
struct PersistenceConstantData {
  std::string ProjectFirstUpperName;
  void LoadFrom(const ::quorvel::dsl::expr::ProjectExpr* project);
};

// "pkg/infrastructure/pg/init.go": the go-pg connection and table creation.
::quorvel::codegen::File PersistenceInitFile(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/application/factory/transaction.go": the go-pg transaction context.
::quorvel::codegen::File TransactionFactory(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/constant/postgresql.go": the PostgreSQL connection settings.
::quorvel::codegen::File PersistenceConstantFile(const PersistenceConstantData& data);

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::pg
