// The project skeleton generator behind "go-project": README, .gitignore,
// main program, Dockerfile, constants and logger, and on request the web
// framework, messaging, persistence and deployment files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::sorvane::codegen::generator::project {

class Generator : public ::quorvel::codegen::Generator {
 public:
  std::string webFramework;
  std::string persistenceFramework;
  std::string momFramework;
  std::string deployWay;

  // Refuses every option and design name that the files of these options
  // cannot hold. Called before the output folder is made, and again by Gen
  // before it hands over a file.
  platform::base::Status Check(const std::vector<dsl::engine::Root*>& roots) const;
  platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Project-Skeleton"; }
};

// Fields from the option keys of the same name; an absent key leaves its
// field empty.
std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options);

}  // namespace quorvel::sorvane::codegen::generator::project
