/*
 * Turns the service options into one service file followed by its method files. NewGenerator fills
 * the fields and Gen reads them, either describing one method as given or deriving a fixed set of
 * create, update, get, remove and list methods from the service name. Both ways go through one
 * local helper, which adds the shared attribute names and appends the file to the result.
 */
#include "maubrey/codegen/generator/service/generator.h"

#include "codegen/naming.h"
#include "maubrey/codegen/generator/service/codefiles/common/method_yaml_file.h"
#include "maubrey/codegen/generator/service/codefiles/common/service_yaml_file.h"
#include "maubrey/codegen/support/options.h"

namespace quorvel::maubrey::codegen::generator::service {

using codefiles::common::MethodYamlData;

namespace {

// The first list is taken by value, so the caller's own list stays unchanged. The second follows
// it in order, and duplicates are kept.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

platform::base::Result<std::vector<quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>&) {
  std::vector<quorvel::codegen::File> files;
  codefiles::common::ServiceYamlData serviceData;
  serviceData.LoadFrom(serviceName, serviceDescription);
  // The service file is part of each result, even when the caller only wants to add a method; a
  // service file that is already there is left alone.
  files.push_back(codefiles::common::ServiceYamlFile(serviceData));

  // The reference lists differ from call to call, but the new attribute names come straight from
  // the fields, so in the base set all five methods receive the same payload and result names, get
  // and remove included.
  auto method = [&](const std::string& name, const std::string& description, const std::string& type,
                    std::vector<std::string> payloadRefs, std::vector<std::string> resultRefs) {
    MethodYamlData data;
    data.LoadFrom(serviceName, name, description, type, std::move(payloadRefs), payloadAttributeNames,
                  std::move(resultRefs), resultAttributeNames);
    files.push_back(codefiles::common::MethodYamlFile(data));
  };

  // The match is exact, case included; any other text is taken as the name of a single method. In
  // this branch methodType is not used, as each base method brings its own type code.
  if (methodName == "CURD") {
    // The base methods: names from the camel-cased service name, the id
    // reference from the service name as written.
    const std::string s = quorvel::codegen::CamelCase(serviceName, true, false);
    const std::string& d = methodDescription;
    // For the service order this is orderId. With the payload reference title, create takes title,
    // update takes title and orderId, and get and remove take orderId alone.
    const std::string id = serviceName + "Id";
    method("create" + s, "创建" + d, "c", payloadAttributeRefs, resultAttributeRefs);
    method("update" + s, "更新" + d, "c", Concat(payloadAttributeRefs, {id}), resultAttributeRefs);
    method("get" + s, "返回" + d, "q", {id}, resultAttributeRefs);
    method("remove" + s, "移除" + d, "c", {id}, resultAttributeRefs);
    // The configured references are not used here. These three are the names of the attributes the
    // project generator writes when isLoadDefaultAttributes is set.
    method("list" + s, "返回" + d + "列表", "q", {"offset", "limit"}, {"count"});
  } else {
    method(methodName, methodDescription, methodType, payloadAttributeRefs, resultAttributeRefs);
  }
  return files;
}

// Absent keys leave empty texts and lists; a value of the wrong kind throws before a generator is
// returned.
std::shared_ptr<Generator> NewGenerator(const quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->serviceName = support::Text(options, "serviceName");
  g->serviceDescription = support::Text(options, "serviceDescription");
  g->methodName = support::Text(options, "methodName");
  g->methodDescription = support::Text(options, "methodDescription");
  g->methodType = support::Text(options, "methodType");
  g->payloadAttributeRefs = support::TextList(options, "payloadAttributeRefs");
  g->payloadAttributeNames = support::TextList(options, "payloadAttributeNames");
  g->resultAttributeRefs = support::TextList(options, "resultAttributeRefs");
  g->resultAttributeNames = support::TextList(options, "resultAttributeNames");
  return g;
}

}  // namespace quorvel::maubrey::codegen::generator::service
