/*
 * Builds the schema design file in two steps: LoadFrom moves the option values into the data
 * struct, then SchemaYamlFile turns them into YAML scalars and hands them to DesignFile with the
 * template. The keys of the value map must match the field names in the template.
 */
#include "maubrey/codegen/generator/schema/codefiles/common/schema_yaml_file.h"

#include "maubrey/codegen/support/design_file.h"
#include "maubrey/codegen/support/template_values.h"

namespace quorvel::maubrey::codegen::generator::schema::codefiles::common {

namespace tmpl = platform::tmpl;

namespace {

// Reference entries first, then name entries, directly under the list key;
// the "type: " line of a name entry keeps its trailing blank.
constexpr const char* kSchemaYaml = R"(version: v1
kind: Schema
metadata:
  name: {{.SchemaName}}
  description: {{.SchemaDescription}}
  attributes:
{{range .AttributeRefs}}  - ref: {{.}}
    required: true
{{end}}{{range .AttributeNames}}  - name: {{.}}
    description: Attribute描述
    type: 
      primitive: string
{{end}})";

}  // namespace

void SchemaYamlData::LoadFrom(std::string schemaName, std::string schemaDescription,
                              std::vector<std::string> attributeRefs, std::vector<std::string> attributeNames) {
  SchemaName = std::move(schemaName);
  SchemaDescription = std::move(schemaDescription);
  AttributeRefs = std::move(attributeRefs);
  AttributeNames = std::move(attributeNames);
}

quorvel::codegen::File SchemaYamlFile(const SchemaYamlData& data) {
  // The template adds no quotes of its own, so each text must already be a scalar here: the
  // description a: b goes in double-quoted and cannot open a new key.
  tmpl::Map values{
      {"SchemaName", support::YamlText(data.SchemaName)},
      {"SchemaDescription", support::YamlText(data.SchemaDescription)},
      {"AttributeRefs", support::YamlTextList(data.AttributeRefs)},
      {"AttributeNames", support::YamlTextList(data.AttributeNames)},
  };
  // The path takes the name as given, not its scalar form. A schema named yes goes to
  // schemas/yes.yaml, while the name line inside holds "yes" in quotes.
  return support::DesignFile("schemas/" + data.SchemaName + ".yaml", "schema-yaml-struct", kSchemaYaml,
                             std::move(values));
}

}  // namespace quorvel::maubrey::codegen::generator::schema::codefiles::common
