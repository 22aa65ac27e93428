#include "maubrey/codegen/generator/service/codefiles/common/service_yaml_file.h"

#include "maubrey/codegen/support/template_values.h"

namespace quorvel::maubrey::codegen::generator::service::codefiles::common {

namespace tmpl = platform::tmpl;

namespace {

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
  quorvel::codegen::File file;
  file.RelativePath = "services/" + data.ServiceName + "/service.yaml";
  file.SkipExist = true;
  quorvel::codegen::SectionTemplate section;
  section.Name = "service-yaml-struct";
  section.Source = kServiceYaml;
  section.Data = tmpl::Map{
      {"ServiceName", support::YamlText(data.ServiceName)},
      {"ServiceDescription", support::YamlText(data.ServiceDescription)},
  };
  file.SectionTemplates.push_back(std::move(section));
  return file;
}

}  // namespace quorvel::maubrey::codegen::generator::service::codefiles::common
