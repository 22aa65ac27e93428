#include "maubrey/codegen/generator/attribute/codefiles/common/attribute_yaml_file.h"

#include "maubrey/codegen/support/design_file.h"
#include "maubrey/codegen/support/yaml_scalar.h"

namespace quorvel::maubrey::codegen::generator::attribute::codefiles::common {

namespace tmpl = platform::tmpl;
using support::YamlScalar;

namespace {

// The "type: " line keeps its trailing blank; the file ends in a line break.
constexpr const char* kAttributeYaml = R"(version: v1
kind: Attribute
metadata:
  name: {{.AttributeName}}
  description: {{.AttributeDescription}}
  type: 
    {{.AttributeTypeKey}}: {{.AttributeTypeValue}}
)";

}  // namespace

void AttributeYamlData::LoadFrom(std::string attributeName, std::string attributeDescription,
                                 std::string attributeTypeKey, std::string attributeTypeValue,
                                 std::string folderName) {
  AttributeName = std::move(attributeName);
  AttributeDescription = std::move(attributeDescription);
  AttributeTypeKey = std::move(attributeTypeKey);
  AttributeTypeValue = std::move(attributeTypeValue);
  FolderName = std::move(folderName);
}

quorvel::codegen::File AttributeYamlFile(const AttributeYamlData& data) {
  // The type key is written as a mapping key: quoted by the same rule as
  // every value, and made an explicit key when it is too long for a plain
  // one.
  tmpl::Map values{
      {"FolderName", YamlScalar(data.FolderName)},
      {"AttributeName", YamlScalar(data.AttributeName)},
      {"AttributeDescription", YamlScalar(data.AttributeDescription)},
      {"AttributeTypeKey", support::YamlKey(data.AttributeTypeKey, 4)},
      {"AttributeTypeValue", YamlScalar(data.AttributeTypeValue)},
  };
  return support::DesignFile(data.FolderName.empty()
                                 ? "attributes/" + data.AttributeName + ".yaml"
                                 : "attributes/" + data.FolderName + "/" + data.AttributeName + ".yaml",
                             "attribute-yaml-struct", kAttributeYaml, std::move(values));
}

}  // namespace quorvel::maubrey::codegen::generator::attribute::codefiles::common
