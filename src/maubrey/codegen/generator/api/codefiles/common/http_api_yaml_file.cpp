#include "maubrey/codegen/generator/api/codefiles/common/http_api_yaml_file.h"

#include <algorithm>

#include "codegen/naming.h"
#include "maubrey/codegen/support/design_file.h"
#include "maubrey/codegen/support/template_values.h"

namespace quorvel::maubrey::codegen::generator::api::codefiles::common {

namespace tmpl = platform::tmpl;

namespace {

// With the base endpoints the "endpoints:" line carries one trailing blank
// and the create route two. The method names are camel case (letters and
// digits only), so they never need quoting; the base path is one scalar
// built from the service name and quoted as a whole when needed. Without the
// base endpoints the list is written empty, so the file reads back before
// endpoints are added.
constexpr const char* kHttpApiYaml = R"(version: v1
kind: {{.FirstUpperApiType}}Api
metadata:
  service: {{.FirstLowerServiceName}}
  path: {{.BasePath}}
  endpoints:{{if .IsBaseCurd}} {{else}} []{{end}}
{{if .IsBaseCurd}}  - method: create{{.FirstUpperServiceName}}
    route:
      post: /  
  - method: update{{.FirstUpperServiceName}}
    route:
      put: /{Id}
  - method: get{{.FirstUpperServiceName}}
    route:
      get: /{Id}
  - method: remove{{.FirstUpperServiceName}}
    route:
      delete: /{Id}
  - method: list{{.FirstUpperServiceName}}
    route:
      get: /
    params:
      - name: offset
      - name: limit
{{end}})";

}  // namespace

void HttpApiYamlData::LoadFrom(const std::string& apiType, std::string apiName, const std::string& serviceName,
                               bool isBaseCurd) {
  FirstUpperApiType = quorvel::codegen::CamelCase(apiType, true, false);
  FirstLowerApiType = apiType;
  ApiName = std::move(apiName);
  FirstUpperServiceName = quorvel::codegen::CamelCase(serviceName, true, false);
  FirstLowerServiceName = serviceName;
  SnakeCaseServiceName = quorvel::codegen::SnakeCase(serviceName);
  std::replace(SnakeCaseServiceName.begin(), SnakeCaseServiceName.end(), '_', '-');
  IsBaseCurd = isBaseCurd;
}

quorvel::codegen::File HttpApiYamlFile(const HttpApiYamlData& data) {
  tmpl::Map values{
      {"FirstUpperApiType", support::YamlText(data.FirstUpperApiType)},
      {"FirstLowerApiType", support::YamlText(data.FirstLowerApiType)},
      {"ApiName", support::YamlText(data.ApiName)},
      {"FirstUpperServiceName", tmpl::Value(data.FirstUpperServiceName)},
      {"FirstLowerServiceName", support::YamlText(data.FirstLowerServiceName)},
      {"SnakeCaseServiceName", support::YamlText(data.SnakeCaseServiceName)},
      {"BasePath", support::YamlText("/" + data.SnakeCaseServiceName + "s")},
      {"IsBaseCurd", tmpl::Value(data.IsBaseCurd)},
  };
  return support::DesignFile("api/" + data.FirstLowerApiType + "/" + data.ApiName + ".yaml", "http-api-yaml-struct",
                             kHttpApiYaml, std::move(values));
}

}  // namespace quorvel::maubrey::codegen::generator::api::codefiles::common
