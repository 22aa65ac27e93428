// The OpenAPI generator: one document file for the design root.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"

namespace quorvel::pellion::codegen::generator::openapi {

class Generator : public ::quorvel::codegen::Generator {
 public:
  explicit Generator(std::string version = "") : version(std::move(version)) {}

  // The design root's document file; other roots are passed over.
  ::quorvel::platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "OpenApi"; }
  // The document is made whole by Gen; rendering writes it alone.
  bool ReadsDesignWhileRendering() const override { return false; }

  // Kept from the option "version"; every version writes the same 2.0
  // document.
  std::string version;
};

}  // namespace quorvel::pellion::codegen::generator::openapi
