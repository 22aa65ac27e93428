// File builders of the project skeleton (pg files).
#pragma once

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::pg {

using ::quorvel::dsl::expr::RootExpr;
using ::quorvel::sorvane::codegen::settings::GoServiceSettings;

// "pkg/infrastructure/pg/init.go": the go-pg connection and table creation.
::quorvel::codegen::File PersistenceInitFile(const RootExpr& root, const GoServiceSettings& settings);

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::pg
