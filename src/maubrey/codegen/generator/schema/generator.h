// Writes one schema design file from options.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"

namespace quorvel::maubrey::codegen::generator::schema {

class Generator : public quorvel::codegen::Generator {
 public:
  std::string schemaName;
  std::string schemaDescription;
  std::vector<std::string> attributeRefs;
  std::vector<std::string> attributeNames;

  // The design is not read: the roots are ignored.
  platform::base::Result<std::vector<quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Schema"; }
};

}  // namespace quorvel::maubrey::codegen::generator::schema
