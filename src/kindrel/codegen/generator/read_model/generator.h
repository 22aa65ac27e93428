// The Read-Model generator record: its option fields and registry name. It
// writes no file yet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::kindrel::codegen::generator::read_model {

class Generator : public ::quorvel::codegen::Generator {
 public:
  std::string modelName;
  std::string subProjectName;
  std::string persistenceFramework;

  platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Read-Model"; }
};

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options);

}  // namespace quorvel::kindrel::codegen::generator::read_model
