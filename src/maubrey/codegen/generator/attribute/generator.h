// Writes one shared attribute design file from options.
#pragma once

#include <memory>
#include <string>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::maubrey::codegen::generator::attribute {

class Generator : public quorvel::codegen::Generator {
 public:
  std::string FolderName;
  std::string AttributeName;
  std::string AttributeDescription;
  std::string AttributeTypeKey;
  std::string AttributeTypeValue;

  // The design is not read: the roots are ignored.
  platform::base::Result<std::vector<quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Attribute"; }
};

// Filled from "folderName", "attributeName", "attributeDescription",
// "attributeTypeKey" and "attributeTypeValue".
std::shared_ptr<Generator> NewGenerator(const quorvel::codegen::Options& options);

}  // namespace quorvel::maubrey::codegen::generator::attribute
