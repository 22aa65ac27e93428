// File builders of the project skeleton (beego files).
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::beego {

using ::quorvel::dsl::expr::RootExpr;
using ::quorvel::sorvane::codegen::settings::GoServiceSettings;

// "conf/app.conf": the web framework's configuration, with the XSRF key of the settings.
::quorvel::codegen::File ConfFile(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/port/beego/beego.go": the web input port's filters.
::quorvel::codegen::File PortInitFile(const RootExpr& root, const GoServiceSettings& settings);

// "pkg/infrastructure/beego/init.go": the beego ORM on MySQL.
::quorvel::codegen::File PersistenceInitFile(const RootExpr& root, const GoServiceSettings& settings);

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::beego
