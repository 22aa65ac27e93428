#include "maubrey/codegen/generator/attribute/codefiles/common/attribute_yaml_file.h"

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
  quorvel::codegen::File file;
  file.RelativePath = data.FolderName.empty() ? "attributes/" + data.AttributeName + ".yaml"
                                              : "attributes/" + data.FolderName + "/" + data.AttributeName + ".yaml";
  file.SkipExist = true;
  quorvel::codegen::SectionTemplate section;
  section.Name = "attribute-yaml-struct";
  section.Source = kAttributeYaml;
  // The type key is written as a mapping key: quoted by the same rule as
  // every value, and made an explicit key when it is too long for a plain
  // one.
  section.Data = tmpl::Map{
      {"FolderName", YamlScalar(data.FolderName)},
      {"AttributeName", YamlScalar(data.AttributeName)},
      {"AttributeDescription", YamlScalar(data.AttributeDescription)},
      {"AttributeTypeKey", support::YamlKey(data.AttributeTypeKey, 4)},
      {"AttributeTypeValue", YamlScalar(data.AttributeTypeValue)},
  };
  file.SectionTemplates.push_back(std::move(section));
  return file;
}

}  // namespace quorvel::maubrey::codegen::generator::attribute::codefiles::common
