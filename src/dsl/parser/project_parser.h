// The first of the four design-file readers that RunDSL runs (project,
// schemas, services, HTTP API, registered in that order). The readers hold no
// state; everything they read goes into the process-wide design root.
#pragma once

#include "dsl/engine/engine.h"
#include "dsl/parser/reader_support.h"

namespace quorvel::dsl::parser {

// Reads the project file (configuration name "project") into the root's
// Project.
class ProjectParser : public engine::Parser, public engine::BaseParser, public SharedReading {
 public:
  platform::base::Status Parse() override;
};

}  // namespace quorvel::dsl::parser
