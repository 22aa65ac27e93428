/*
 * Builds the design file that describes a service itself, from a name and a description that
 * LoadFrom stores and ServiceYamlFile turns into YAML scalars.
 */
#include "maubrey/codegen/generator/service/codefiles/common/service_yaml_file.h"

#include "maubrey/codegen/support/design_file.h"
#include "maubrey/codegen/support/template_values.h"

namespace quorvel::maubrey::codegen::generator::service::codefiles::common {

namespace tmpl = platform::tmpl;

namespace {

// Both values arrive as finished scalars, so quotes added around a placeholder would double those
// of a quoted value.
constexpr const char* kServiceYaml = R"(version: v1
kind: Service
metadata:
  name: {{.ServiceName}}
  description: {{.ServiceDescription}}
)";

}  // namespace

void ServiceYamlData::LoadFrom(std::string serviceName, std::string serviceDescription) {
  ServiceName = std::move(serviceName);
  ServiceDescription = std::move(serviceDescription);
}

quorvel::codegen::File ServiceYamlFile(const ServiceYamlData& data) {
  tmpl::Map values{
      {"ServiceName", support::YamlText(data.ServiceName)},
      {"ServiceDescription", support::YamlText(data.ServiceDescription)},
  };
  // Method files go under the same services/name folder, so a change to this prefix has to be made
  // in MethodYamlFile too.
  return support::DesignFile("services/" + data.ServiceName + "/service.yaml", "service-yaml-struct", kServiceYaml,
                             std::move(values));
}

}  // namespace quorvel::maubrey::codegen::generator::service::codefiles::common
