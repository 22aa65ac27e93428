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

  platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Domain-Model"; }
};

// Fields from the option keys of the same name; an absent key leaves its
// field empty.
std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options);

// Refuses a parent path or model name that would put a file outside the
// folders meant for it (an absolute path, a "." or ".." segment, a
// backslash or NUL byte, a "/" in the file name).
platform::base::Status CheckPathNames(std::string_view modelName, std::string_view parentPath);

}  // namespace quorvel::sorvane::codegen::generator::domain
