/*
 * Builds the design file of one method. LoadFrom stores the names, descriptions and attribute
 * lists and settles the method type; MethodYamlFile then turns the texts into YAML scalars, works
 * out whether the payload is empty, and passes it all to DesignFile with the template. The
 * template prints each list in its stored order, references before names.
 */
#include "maubrey/codegen/generator/service/codefiles/common/method_yaml_file.h"

#include "maubrey/codegen/support/design_file.h"
#include "maubrey/codegen/support/template_values.h"

namespace quorvel::maubrey::codegen::generator::service::codefiles::common {

namespace tmpl = platform::tmpl;

namespace {

// Every result ends with the service's own schema; "type: " lines keep their
// trailing blank. A payload without items is the empty list: the bare key
// would read back as null, which the reader refuses.
constexpr const char* kMethodYaml = R"(version: v1
kind: Method
metadata:
  name: {{.MethodName}}
  type: {{.MethodType}}
  description: {{.MethodDescription}}
  payload:{{if .PayloadIsEmpty}} []{{end}}
{{range .PayloadAttributeRefs}}  - ref: {{.}}
    required: true
{{end}}{{range .PayloadAttributeNames}}  - name: {{.}}
    description: Attribute描述
    type: 
      primitive: string
{{end}}  result:
{{range .ResultAttributeRefs}}  - ref: {{.}}
    required: true
{{end}}{{range .ResultAttributeNames}}  - name: {{.}}
    description: Attribute描述
    type: 
      primitive: string
{{end}}  - name: {{.ServiceName}}
    type: 
      schema: {{.ServiceName}}
)";

}  // namespace

// The texts and lists are taken by value and moved into the fields, so a caller that passes its
// own variables keeps them. The type is only compared, hence the reference.
void MethodYamlData::LoadFrom(std::string serviceName, std::string methodName, std::string methodDescription,
                              const std::string& methodType, std::vector<std::string> payloadRefs,
                              std::vector<std::string> payloadNames, std::vector<std::string> resultRefs,
                              std::vector<std::string> resultNames) {
  ServiceName = std::move(serviceName);
  MethodName = std::move(methodName);
  MethodDescription = std::move(methodDescription);
  // The argument is the short code, not the finished word: "c" and an empty option both give
  // "command".
  MethodType = methodType == "q" ? "query" : "command";
  PayloadAttributeRefs = std::move(payloadRefs);
  PayloadAttributeNames = std::move(payloadNames);
  ResultAttributeRefs = std::move(resultRefs);
  ResultAttributeNames = std::move(resultNames);
}

quorvel::codegen::File MethodYamlFile(const MethodYamlData& data) {
  // PayloadIsEmpty has to look at both payload lists, because "[]" followed by list entries would
  // not be valid YAML. With the references offset and limit the key stands bare above two entries;
  // with both lists empty the line reads "payload: []". The result needs no such flag, since its
  // closing entry for the service is written in any case.
  tmpl::Map values{
      {"ServiceName", support::YamlText(data.ServiceName)},
      {"MethodName", support::YamlText(data.MethodName)},
      // The reader requires a description; an empty one must read back as
      // the empty text, not as null.
      {"MethodDescription",
       data.MethodDescription.empty() ? tmpl::Value(std::string("\"\"")) : support::YamlText(data.MethodDescription)},
      {"MethodType", support::YamlText(data.MethodType)},
      {"PayloadAttributeRefs", support::YamlTextList(data.PayloadAttributeRefs)},
      {"PayloadAttributeNames", support::YamlTextList(data.PayloadAttributeNames)},
      {"ResultAttributeRefs", support::YamlTextList(data.ResultAttributeRefs)},
      {"ResultAttributeNames", support::YamlTextList(data.ResultAttributeNames)},
      {"PayloadIsEmpty", tmpl::Value(data.PayloadAttributeRefs.empty() && data.PayloadAttributeNames.empty())},
  };
  // The raw names form the path, as the quotes of a scalar would otherwise end up in the file
  // name. Service order and method createOrder give services/order/methods/createOrder.yaml.
  return support::DesignFile("services/" + data.ServiceName + "/methods/" + data.MethodName + ".yaml",
                             "method-yaml-struct", kMethodYaml, std::move(values));
}

}  // namespace quorvel::maubrey::codegen::generator::service::codefiles::common
