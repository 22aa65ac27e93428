// File builders of the project skeleton (sarama files).
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::sarama {

using ::quorvel::dsl::expr::RootExpr;
using ::quorvel::sorvane::codegen::settings::GoServiceSettings;

// "pkg/port/sarama/sarama.go": the Kafka consumer input port.
::quorvel::codegen::File PortInitFile(const RootExpr& root, const GoServiceSettings& settings);

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::sarama
