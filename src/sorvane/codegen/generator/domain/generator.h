// The domain model generator behind "domain": an entity (with its beego or
// go-pg persistence), a value object, or a domain service (with its go-pg
// service), written into a project laid out by the project skeleton.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::sorvane::codegen::generator::domain {

class Generator : public ::quorvel::codegen::Generator {
 public:
  std::string modelName;
  std::string modelType;
  std::string parentPath;
  std::string persistenceFramework;

  // Refuses every option and design name that the files of these options
  // cannot hold. Called before the output folder is made, and again by Gen
  // before it hands over a file.
  platform::base::Status Check(const std::vector<dsl::engine::Root*>& roots) const;
  // The skeleton's factory file that these options append a function to
  // (relative to the project folder), or empty.
  std::string AppendedFactoryFile() const;
  // Refuses a request whose factory file the skeleton has not written into
  // outDir: the function alone would be a source without a package clause,
  // found only after the other files are written. Called with Check.
  platform::base::Status CheckOutput(const std::string& outDir) const;
  platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Domain-Model"; }
};

// Fields from the option keys of the same name; an absent key leaves its
// field empty.
std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options);

// Refuses a parent path that is no folder path of Go packages below
// pkg/domain, and a model name that cannot name the files and the types of
// the domain element.
platform::base::Status CheckPathNames(std::string_view modelName, std::string_view parentPath);

}  // namespace quorvel::sorvane::codegen::generator::domain
