// Reads every service folder of the design package (its service file and its
// method files) into the root's services.
#pragma once

#include "dsl/engine/engine.h"
#include "dsl/parser/reader_support.h"

namespace quorvel::dsl::parser {

class ServiceParser : public engine::Parser, public engine::BaseParser, public SharedReading {
 public:
  platform::base::Status Parse() override;
};

}  // namespace quorvel::dsl::parser
