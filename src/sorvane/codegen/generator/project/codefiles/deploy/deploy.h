// File builders of the project skeleton (deploy files).
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::deploy {

using ::quorvel::dsl::expr::RootExpr;
using ::quorvel::sorvane::codegen::settings::GoServiceSettings;

// "deploy/k8s/dev/" N ".yaml": the Service and Deployment.
::quorvel::codegen::File K8sDeclarationFile(const RootExpr& root, const GoServiceSettings& settings);

// "deploy/k8s/dev/install.sh": installs or updates the deployment (not executable).
::quorvel::codegen::File K8sInstallFile(const RootExpr& root);

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::deploy
