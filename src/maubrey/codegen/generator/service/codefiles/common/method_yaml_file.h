// The method design file services/service/methods/name.yaml.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"

namespace quorvel::maubrey::codegen::generator::service::codefiles::common {

struct MethodYamlData {
  std::string ServiceName;
  std::string MethodName;
  std::string MethodDescription;
  // "query" or "command".
  std::string MethodType;
  std::vector<std::string> PayloadAttributeRefs;
  std::vector<std::string> PayloadAttributeNames;
  std::vector<std::string> ResultAttributeRefs;
  std::vector<std::string> ResultAttributeNames;

  // The method type becomes "query" when it is exactly "q" and "command"
  // for every other value.
  void LoadFrom(std::string serviceName, std::string methodName, std::string methodDescription,
                const std::string& methodType, std::vector<std::string> payloadRefs,
                std::vector<std::string> payloadNames, std::vector<std::string> resultRefs,
                std::vector<std::string> resultNames);
};

// One section "method-yaml-struct"; an existing file is left alone.
quorvel::codegen::File MethodYamlFile(const MethodYamlData& data);

}  // namespace quorvel::maubrey::codegen::generator::service::codefiles::common
