/*
 * Builds the Scala files of one HTTP route module: request and response protocol files, the route
 * and its integration test, plus a JSON support file when a parent module name is given.
 * NewGenerator copies the options into the generator; Gen then finds the route's service and its
 * model in the design, passes them through CheckNames and works out the packages. Each file takes
 * two steps, a data record's LoadFrom and then the function that renders it, with imports from the
 * other files added in between. Files collect in a local list, so a failure at any step returns
 * the error and none of them.
 */
#include "kindrel/codegen/generator/http/generator.h"

#include "kindrel/codegen/generator/http/codefiles/common/codefiles.h"
#include "codegen/policy/policy.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::http {

namespace base = ::quorvel::platform::base;

namespace expr = ::quorvel::dsl::expr;

// Two of the options change what Gen does when they are empty: modelName falls back to the
// service's name, and serviceParentModuleName leaves out the JSON support file and the imports of
// the behaviours.
std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->serviceParentModuleName = layout::OptionText(options, "serviceParentModuleName");
  g->routeName = layout::OptionText(options, "routeName");
  g->subProjectName = layout::OptionText(options, "subProjectName");
  g->modelName = layout::OptionText(options, "modelName");
  return g;
}

namespace {

// Everything the route, its test and the protocol files name, checked before
// the first file is built.
base::Status CheckNames(const Generator& g, const expr::HTTPServiceExpr& httpService, const expr::ServiceExpr& service,
                        expr::CustomType& model, const expr::ProjectExpr* project) {
  // The checks stop at the first failure, so their order decides which message a design with
  // several bad names gets.
  if (auto st = layout::CheckProject(project, g.subProjectName); !st) return st;
  if (auto st = layout::CheckModulePath("关联服务父模块名称(--sfn)", g.serviceParentModuleName); !st) return st;
  if (auto st = layout::CheckDesignName("http路由模块名称(--rn)", httpService.HttpServiceName); !st) return st;
  if (auto st = layout::CheckEntityName("服务名称", service.Name); !st) return st;
  if (auto st = layout::CheckEntityName("模型名称", model.Name()); !st) return st;
  // The JSON formats are those of the model's domain object, while the
  // behaviours answer with the service's entity: the two must be one.
  if (layout::FirstUpper(model.Name()) != layout::FirstUpper(service.Name)) {
    // The names are compared after FirstUpper, so model customer fits service Customer, while
    // model customerView with service customer ends here.
    return base::Error{"模型" + model.Name() + "不是服务" + service.Name + "的实体: 两者的Scala类名须相同"};
  }
  if (auto st = layout::CheckMethodRoles(service); !st) return st;
  // The route test checks and keeps the entities' identifiers.
  if (auto st = fields::CheckModelId(&model, service.Name + "Id"); !st) return st;
  expr::Object* entity = expr::AsObject(&model);
  if (auto st = layout::CheckFields("模型" + model.Name() + "的字段名称", entity); !st) return st;
  for (const expr::MethodExpr* method : service.Methods) {
    if (auto st = layout::CheckDesignName("方法名称", method->Name); !st) return st;
    // A method without a payload still reaches CheckFields, with a null object in place of its
    // fields.
    const expr::Object* payload = method->Payload != nullptr ? expr::AsObject(method->Payload->Type) : nullptr;
    if (auto st = layout::CheckFields("方法" + method->Name + "的字段名称", payload); !st) return st;
  }
  for (expr::HTTPEndpointExpr* endpoint : httpService.HTTPEndpoints) {
    const std::string what = "http接口" + endpoint->Name() + "的参数名称";
    expr::MappedAttributeExpr* query = endpoint->QueryParams();
    // The route binds the path's wildcards and the query's parameters
    // beside the request body, and the list method's beside its payload.
    std::vector<std::string> bound;
    if (query != nullptr && query->AttributeExpr != nullptr) {
      const expr::Object* params = expr::AsObject(query->AttributeExpr->Type);
      if (auto st = layout::CheckFields(what, params); !st) return st;
      if (params != nullptr) {
        for (const expr::NamedAttributeExpr& p : *params) bound.push_back(p.Name);
      }
    }
    // The base path's wildcards are bound around every endpoint.
    const std::string base = httpService.Paths.empty() ? "" : httpService.Paths.front();
    // The first base path and the first route are joined as plain text. With base /shops/{shopId}
    // and route /customers/{customerId}, both wildcards join the query parameters in bound.
    const std::string path = base + (endpoint->Routes.empty() ? "" : endpoint->Routes.front()->Path);
    // In /a/{id} the braces stand at 3 and 6, so the name is the two characters from position 4.
    // An opening brace with no closing one ends the scan.
    for (size_t open = path.find('{'); open != std::string::npos; open = path.find('{', open + 1)) {
      const size_t close = path.find('}', open);
      if (close == std::string::npos) break;
      // A wildcard is kept in the form it has as a pattern variable, so {Customer} is compared as
      // customer.
      bound.push_back(::quorvel::codegen::policy::ScalaBinder(path.substr(open + 1, close - open - 1)));
    }
    // requestBody is reserved for every endpoint, with or without a body. For service customer,
    // payloadData is reserved as well when the method is named listCustomer.
    std::vector<std::string> taken = {"requestBody"};
    if (endpoint->MethodExpr != nullptr && endpoint->MethodExpr->Name == "list" + layout::FirstUpper(service.Name)) {
      taken.push_back("payloadData");
    }
    if (auto st = fields::CheckNotTaken(what, bound, taken); !st) return st;
    const expr::Object* body = endpoint->Body != nullptr ? expr::AsObject(endpoint->Body->Type) : nullptr;
    if (auto st = layout::CheckFields(what, body); !st) return st;
  }
  return base::Ok();
}

}  // namespace

base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  namespace common = codefiles::common;
  std::vector<::quorvel::codegen::File> files;
  expr::RootExpr* root = layout::DesignRoot(roots);
  // A missing design root is not an error and gives an empty list, while a missing route module,
  // service or model below is one.
  if (root == nullptr) return files;
  // A design without an API or its HTTP part ends in the same error as an unknown routeName.
  expr::HTTPServiceExpr* httpService =
      root->API != nullptr && root->API->HTTP != nullptr ? root->API->HTTP->Service(routeName) : nullptr;
  if (httpService == nullptr) return base::Error{"没有找到http路由模块: " + routeName};
  expr::ServiceExpr* service = httpService->ServiceExpr;
  if (service == nullptr) return base::Error{"http路由模块没有关联的服务: " + routeName};
  const std::string modelKey = modelName.empty() ? service->Name : modelName;
  expr::CustomType* model = root->Schema(modelKey);
  // A type of the right name that is not a SchemaExpr is reported like a missing model.
  if (model == nullptr || expr::TypeAs<expr::SchemaExpr>(model) == nullptr) {
    return base::Error{"没有找到模型: " + modelKey};
  }
  expr::ProjectExpr* project = root->Project;
  const std::string U = layout::FirstUpper(model->Name());
  if (auto st = CheckNames(*this, *httpService, *service, *model, project); !st) return st.error();

  // The packages of the files that the route and the test refer to.
  auto packageOf = [&](const std::string& folder) { return common::PackageOf(project, subProjectName, folder); };
  auto request = packageOf("actor/http/protocol/request");
  auto response = packageOf("actor/http/protocol/response");
  auto json = packageOf("actor/http/protocol/json");
  auto behaviors = packageOf(layout::SubFolder("actor/behaviors/application", serviceParentModuleName));
  // The four results are tested here because the imports below dereference them. A bad json or
  // behaviors package stops the run even when the parent module name is empty and neither is
  // imported.
  for (const auto* r : {&request, &response, &json, &behaviors}) {
    if (!*r) return r->error();
  }

  if (!serviceParentModuleName.empty()) {
    common::SprayJsonSupportData data;
    if (auto st = data.LoadFrom(model, service, project, subProjectName, serviceParentModuleName); !st) {
      return st.error();
    }
    files.push_back(common::SprayJsonSupportFile(data));
  }
  common::RequestData requestData;
  if (auto st = requestData.LoadFrom(model, service, project, subProjectName); !st) return st.error();
  files.push_back(common::RequestFile(requestData));
  common::SuccessResponseData responseData;
  if (auto st = responseData.LoadFrom(model, service, project, subProjectName); !st) return st.error();
  // This replaces whatever Imports held after LoadFrom, so it has to follow that call and precede
  // the rendering.
  if (!serviceParentModuleName.empty()) responseData.Imports = {*behaviors + "._"};
  files.push_back(common::SuccessResponseFile(responseData));
  common::RouterData routerData;
  if (auto st = routerData.LoadFrom(httpService, project, subProjectName); !st) return st.error();
  routerData.ModelFirstUpperName = U;
  // For model customer and a request package a.b, the first import is a.b.CustomerRequest._, which
  // brings in the members of that object.
  routerData.Imports = {*request + "." + U + "Request._", *response + "." + U + "Response._"};
  if (!serviceParentModuleName.empty()) {
    routerData.Imports.push_back(*json + "._");
    routerData.Imports.push_back(*behaviors + "._");
  }
  files.push_back(common::RouterFile(routerData));
  common::RouterIntegrationTestData testData;
  if (auto st = testData.LoadFrom(httpService, model, project, subProjectName); !st) return st.error();
  testData.Imports = {*response + "." + U + "Response._"};
  if (!serviceParentModuleName.empty()) {
    testData.Imports.push_back(*json + "._");
    // The proxy service behaviour the test starts, as the route imports it,
    // and the entity behaviour whose shard region it starts, generated with
    // the same parent module.
    testData.Imports.push_back(*behaviors + "._");
    // The entity behaviour is named after the service and the protocol imports after the model;
    // CheckNames has already made sure that both give the same class name.
    auto entity = layout::EntityBehaviorImport(project->Name, subProjectName, serviceParentModuleName,
                                               layout::FirstUpper(service->Name));
    if (!entity) return entity.error();
    testData.Imports.push_back(*entity);
  }
  files.push_back(common::RouterIntegrationTestFile(testData));
  return files;
}

}  // namespace quorvel::kindrel::codegen::generator::http
