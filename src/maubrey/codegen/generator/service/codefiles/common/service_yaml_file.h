// The service design file services/name/service.yaml.
#pragma once

#include <string>

#include "codegen/file.h"

namespace quorvel::maubrey::codegen::generator::service::codefiles::common {

struct ServiceYamlData {
  std::string ServiceName;
  std::string ServiceDescription;

  void LoadFrom(std::string serviceName, std::string serviceDescription);
};

// One section "service-yaml-struct"; an existing file is left alone.
quorvel::codegen::File ServiceYamlFile(const ServiceYamlData& data);

}  // namespace quorvel::maubrey::codegen::generator::service::codefiles::common
