// The HTTP API design file api/http/name.yaml: one service bound to a base
// path, optionally with the endpoints of the five base methods.
#pragma once

#include <string>

#include "codegen/file.h"

namespace quorvel::maubrey::codegen::generator::api::codefiles::common {

struct HttpApiYamlData {
  std::string FirstUpperApiType;
  std::string FirstLowerApiType;
  std::string ApiName;
  std::string FirstUpperServiceName;
  // The service name as written.
  std::string FirstLowerServiceName;
  // SnakeCase of the service name with "-" for "_".
  std::string SnakeCaseServiceName;
  bool IsBaseCurd = false;

  void LoadFrom(const std::string& apiType, std::string apiName, const std::string& serviceName, bool isBaseCurd);
};

// One section "http-api-yaml-struct"; an existing file is left alone.
quorvel::codegen::File HttpApiYamlFile(const HttpApiYamlData& data);

}  // namespace quorvel::maubrey::codegen::generator::api::codefiles::common
