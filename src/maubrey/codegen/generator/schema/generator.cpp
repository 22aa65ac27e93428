/*
 * Passes the schema options held in the generator's fields through SchemaYamlData and returns the
 * single file built from them.
 */
#include "maubrey/codegen/generator/schema/generator.h"

#include "maubrey/codegen/generator/schema/codefiles/common/schema_yaml_file.h"

namespace quorvel::maubrey::codegen::generator::schema {

platform::base::Result<std::vector<quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>&) {
  codefiles::common::SchemaYamlData data;
  // The fields are copied, not moved, so the generator keeps its values for another call.
  data.LoadFrom(schemaName, schemaDescription, attributeRefs, attributeNames);
  return std::vector<quorvel::codegen::File>{codefiles::common::SchemaYamlFile(data)};
}

}  // namespace quorvel::maubrey::codegen::generator::schema
