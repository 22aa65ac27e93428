// The shared attribute design file: attributes/[folder/]name.yaml.
#pragma once

#include <string>

#include "codegen/file.h"

namespace quorvel::maubrey::codegen::generator::attribute::codefiles::common {

struct AttributeYamlData {
  std::string FolderName;
  std::string AttributeName;
  std::string AttributeDescription;
  std::string AttributeTypeKey;
  std::string AttributeTypeValue;

  void LoadFrom(std::string attributeName, std::string attributeDescription, std::string attributeTypeKey,
                std::string attributeTypeValue, std::string folderName);
};

// One section "attribute-yaml-struct"; an existing file is left alone.
quorvel::codegen::File AttributeYamlFile(const AttributeYamlData& data);

}  // namespace quorvel::maubrey::codegen::generator::attribute::codefiles::common
