// The Http generator record: its option fields and registry name. It
// writes no file yet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::kindrel::codegen::generator::http {

class Generator : public ::quorvel::codegen::Generator {
 public:
  std::string serviceParentModuleName;
  std::string routeName;
  std::string subProjectName;
  std::string modelName;

  platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Http"; }
};

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options);

}  // namespace quorvel::kindrel::codegen::generator::http
