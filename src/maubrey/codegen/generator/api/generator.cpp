/*
 * Turns the option fields that Generate has set into one HTTP API design file.
 */
#include "maubrey/codegen/generator/api/generator.h"

#include "maubrey/codegen/generator/api/codefiles/common/http_api_yaml_file.h"

namespace quorvel::maubrey::codegen::generator::api {

platform::base::Result<std::vector<quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>&) {
  // An empty list counts as success, so grpc or graphql ends without an error and without a file.
  if (apiType != "http") return std::vector<quorvel::codegen::File>{};
  codefiles::common::HttpApiYamlData data;
  data.LoadFrom(apiType, apiName, serviceName, isBaseCurd);
  return std::vector<quorvel::codegen::File>{codefiles::common::HttpApiYamlFile(data)};
}

}  // namespace quorvel::maubrey::codegen::generator::api
