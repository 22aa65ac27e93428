// Writes the HTTP API design file of one service; other api types write
// nothing.
#pragma once

#include <string>

#include "codegen/file.h"

namespace quorvel::maubrey::codegen::generator::api {

class Generator : public quorvel::codegen::Generator {
 public:
  std::string apiType;
  std::string apiName;
  std::string serviceName;
  bool isBaseCurd = false;

  // The design is not read: the roots are ignored.
  platform::base::Result<std::vector<quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Api"; }
};

}  // namespace quorvel::maubrey::codegen::generator::api
