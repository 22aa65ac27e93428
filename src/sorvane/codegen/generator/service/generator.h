// The application service generator behind "service": for one design
// service, the service file with a method per design method, and a command
// or query record for every method whose payload is an object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::sorvane::codegen::generator::service {

class Generator : public ::quorvel::codegen::Generator {
 public:
  std::string serviceName;
  // The folder under pkg/application that receives the sources, and the Go
  // package that the service code names the domain types by.
  std::string parentModuleName;

  // Refuses every option and design name that the files of these options
  // cannot hold. Called before the output folder is made, and again by Gen
  // before it hands over a file.
  platform::base::Status Check(const std::vector<dsl::engine::Root*>& roots) const;
  platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Service"; }
};

// Fields from the option keys of the same name; an absent key leaves its
// field empty.
std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options);

}  // namespace quorvel::sorvane::codegen::generator::service
