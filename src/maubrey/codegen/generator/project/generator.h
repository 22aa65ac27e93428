// Writes the project design file and, when asked, the shared attributes
// count, limit and offset that list queries use.
#pragma once

#include <memory>
#include <string>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::maubrey::codegen::generator::project {

class Generator : public quorvel::codegen::Generator {
 public:
  std::string projectName;
  std::string projectDescription;
  std::string repositoryPath;
  std::string contactName;
  std::string contactEmail;
  bool isLoadDefaultAttributes = false;

  // The design is not read: the roots are ignored.
  platform::base::Result<std::vector<quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "DslProject"; }
};

// Filled from "projectName", "projectDescription", "repositoryPath",
// "contactName", "contactEmail" and "isLoadDefaultAttributes".
std::shared_ptr<Generator> NewGenerator(const quorvel::codegen::Options& options);

}  // namespace quorvel::maubrey::codegen::generator::project
