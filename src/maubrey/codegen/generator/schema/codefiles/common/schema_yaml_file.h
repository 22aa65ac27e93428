// The schema design file: schemas/name.yaml, with reference entries for
// shared attributes and name entries for new text attributes.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"

namespace quorvel::maubrey::codegen::generator::schema::codefiles::common {

struct SchemaYamlData {
  std::string SchemaName;
  std::string SchemaDescription;
  std::vector<std::string> AttributeRefs;
  std::vector<std::string> AttributeNames;

  void LoadFrom(std::string schemaName, std::string schemaDescription, std::vector<std::string> attributeRefs,
                std::vector<std::string> attributeNames);
};

// One section "schema-yaml-struct"; an existing file is left alone.
quorvel::codegen::File SchemaYamlFile(const SchemaYamlData& data);

}  // namespace quorvel::maubrey::codegen::generator::schema::codefiles::common
