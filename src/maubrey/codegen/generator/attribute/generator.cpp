/*
 * Carries the attribute options from the option map through the generator's fields into the data
 * of one YAML design file.
 */
#include "maubrey/codegen/generator/attribute/generator.h"

#include "maubrey/codegen/generator/attribute/codefiles/common/attribute_yaml_file.h"
#include "maubrey/codegen/support/options.h"

namespace quorvel::maubrey::codegen::generator::attribute {

platform::base::Result<std::vector<quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>&) {
  codefiles::common::AttributeYamlData data;
  // The folder comes last here though it is the first field; all five are strings, so the compiler
  // would not notice a swap.
  data.LoadFrom(AttributeName, AttributeDescription, AttributeTypeKey, AttributeTypeValue, FolderName);
  return std::vector<quorvel::codegen::File>{codefiles::common::AttributeYamlFile(data)};
}

// Values are taken over unchecked, as Generate has already run CheckNames on folderName and
// attributeName.
std::shared_ptr<Generator> NewGenerator(const quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->FolderName = support::Text(options, "folderName");
  g->AttributeName = support::Text(options, "attributeName");
  g->AttributeDescription = support::Text(options, "attributeDescription");
  g->AttributeTypeKey = support::Text(options, "attributeTypeKey");
  g->AttributeTypeValue = support::Text(options, "attributeTypeValue");
  return g;
}

}  // namespace quorvel::maubrey::codegen::generator::attribute
