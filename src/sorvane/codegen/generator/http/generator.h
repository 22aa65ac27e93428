// The HTTP API generator behind "http": the beego router and controller of
// one HTTP service of the design and its integration test package.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::sorvane::codegen::generator::http {

class Generator : public ::quorvel::codegen::Generator {
 public:
  std::string schemaName;
  std::string serviceParentModuleName;
  std::string routeName;
  std::string webFramework;

  // Refuses every option and design name that the files of these options
  // cannot hold. Called before the output folder is made, and again by Gen
  // before it hands over a file.
  platform::base::Status Check(const std::vector<dsl::engine::Root*>& roots) const;
  platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Http"; }
};

// Fields from the option keys of the same name; an absent key leaves its
// field empty.
std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options);

}  // namespace quorvel::sorvane::codegen::generator::http
