#include "sorvane/codegen/generator/http/generator.h"

#include <cctype>

#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/http.h"
#include "dsl/expr/root.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/http/codefiles/beego/beego.h"
#include "sorvane/codegen/settings/go_names.h"
#include "sorvane/codegen/settings/option_text.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::http {

namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace files = codefiles::beego;
namespace policy = ::quorvel::codegen::policy;

std::shared_ptr<Generator> NewGenerator(const core::Options& options) {
  auto g = std::make_shared<Generator>();
  g->schemaName = settings::OptionText(options, "schemaName");
  g->serviceParentModuleName = settings::OptionText(options, "serviceParentModuleName");
  g->routeName = settings::OptionText(options, "routeName");
  g->webFramework = settings::OptionText(options, "webFramework");
  return g;
}

namespace {

// The schema whose table the tests fill: the one named by the option when
// it is given (none when the design lacks it), else the one named like the
// bound service, else the one named like the service's parent module.
expr::CustomType* ChosenSchema(const expr::RootExpr& root, const expr::HTTPServiceExpr& svc,
                               const std::string& schemaName, const std::string& parentModule) {
  if (!schemaName.empty()) return root.Schema(schemaName);
  if (svc.ServiceExpr != nullptr) {
    if (expr::CustomType* s = root.Schema(svc.ServiceExpr->Name)) return s;
  }
  return root.Schema(parentModule);
}

// The names the port's files are called and declared by: the HTTP service
// and its endpoints give file names and folders (snake case) and the types
// and methods other files refer to (upper camel case), the bound service
// the service type the controller constructs, the parameters the fields of
// the records the controller fills.
platform::base::Status CheckNames(const expr::HTTPServiceExpr& svc) {
  const std::string& name = svc.Name();
  if (auto st = settings::CheckGoFile("http路由模块名称", name); !st) return st;
  // The integration tests are a package of their own, in a folder so named.
  if (!policy::IsGoPathElement(::quorvel::codegen::SnakeCase(name))) {
    return policy::Refusal("http路由模块名称", "Go导入路径", name);
  }
  if (auto st = settings::CheckExported("http路由模块名称", name); !st) return st;
  if (svc.ServiceExpr != nullptr) {
    if (auto st = settings::CheckExported("服务名称", svc.ServiceExpr->Name); !st) return st;
  }
  std::vector<std::string> endpointNames;
  for (const expr::HTTPEndpointExpr* endpoint : svc.HTTPEndpoints) endpointNames.push_back(endpoint->Name());
  // The controller declares one method per endpoint, the tests one file.
  if (auto st = settings::CheckDistinctNames("方法名称", endpointNames); !st) return st;
  for (const expr::HTTPEndpointExpr* endpoint : svc.HTTPEndpoints) {
    const std::string& method = endpoint->Name();
    if (auto st = settings::CheckGoFile("方法名称", method); !st) return st;
    if (auto st = settings::CheckExported("方法名称", method); !st) return st;
    // The controller fills the method's command or query record.
    if (endpoint->MethodExpr != nullptr) {
      if (auto st = settings::CheckMethodType(*endpoint->MethodExpr); !st) return st;
    }
    // The integration test of a POST or PUT sends the body's fields under
    // their json names, as the keys of one map.
    auto route = files::FirstRoute(*endpoint);
    if (route && endpoint->Body != nullptr) {
      std::string verb = (*route)->Method;
      for (char& ch : verb) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      expr::Object* body = expr::AsObject(endpoint->Body->Type);
      if (verb == "POST" || verb == "PUT") {
        if (auto st = settings::CheckLeafKeys(body); !st) return st;
      }
    }
    std::vector<const expr::MappedAttributeExpr*> params = {endpoint->QueryParams()};
    // Path parameters that cannot be formed are reported by Gen.
    if (auto path = endpoint->PathParams(); path) params.push_back(*path);
    for (const expr::MappedAttributeExpr* p : params) {
      if (p == nullptr || p->AttributeExpr == nullptr) continue;
      for (const expr::NamedAttributeExpr& child : *p->Obj()) {
        if (auto st = policy::CheckGoExportedName("参数名称", child.Name,
                                                  ::quorvel::codegen::CamelCase(child.Name, true, false));
            !st) {
          return st;
        }
      }
    }
  }
  return {};
}

}  // namespace

platform::base::Status Generator::Check(const std::vector<dsl::engine::Root*>& roots) const {
  const expr::RootExpr* root = settings::DesignRoot(roots);
  if (root == nullptr) return platform::base::Ok();
  if (auto st = settings::CheckRepository(*root); !st) return st;
  if (webFramework != "beego") return platform::base::Ok();
  const expr::HTTPServiceExpr* svc = root->API && root->API->HTTP ? root->API->HTTP->Service(routeName) : nullptr;
  if (svc == nullptr) return platform::base::Error{"没有名为" + platform::gostr::Quote(routeName) + "的http路由模块"};
  // The parent module is a folder path below pkg/application in the
  // controller's import paths.
  if (auto st = policy::CheckGoImportPath("关联服务父模块名称", serviceParentModuleName); !st) return st;
  if (auto st = CheckNames(*svc); !st) return st;
  // The tests seed and empty the chosen schema's table.
  if (const expr::CustomType* schema = ChosenSchema(*root, *svc, schemaName, serviceParentModuleName)) {
    return settings::CheckSqlNames(*schema);
  }
  return platform::base::Ok();
}

platform::base::Result<std::vector<core::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<core::File> out;
  if (auto st = Check(roots); !st) return st.error();
  for (dsl::engine::Root* r : roots) {
    auto* root = dynamic_cast<expr::RootExpr*>(r);
    if (root == nullptr || root->ExprName() != "core-root") continue;
    const expr::HTTPServiceExpr* svc =
        root->API && root->API->HTTP ? root->API->HTTP->Service(routeName) : nullptr;
    // Check has found the HTTP service.
    if (webFramework != "beego") continue;
    auto resolved = settings::Resolve();
    if (!resolved) return resolved.error();
    const expr::ProjectExpr* project = root->Project;

    files::RouterData routerData;
    if (auto st = routerData.LoadFrom(*svc, project); !st) return st.error();
    files::ControllerData controllerData;
    if (auto st = controllerData.LoadFrom(*svc, project, serviceParentModuleName); !st) return st.error();
    files::IntegrationTestSuiteData suiteData;
    suiteData.LoadFrom(*svc, project);
    std::vector<files::IntegrationTestCaseData> cases;
    expr::CustomType* schema = ChosenSchema(*root, *svc, schemaName, serviceParentModuleName);
    for (const expr::HTTPEndpointExpr* endpoint : svc->HTTPEndpoints) {
      files::IntegrationTestCaseData c;
      if (auto st = c.LoadFrom(*endpoint, schema, project); !st) return st.error();
      cases.push_back(std::move(c));
    }

    out.push_back(files::RouterFile(routerData));
    out.push_back(files::ControllerFile(controllerData, *resolved));
    out.push_back(files::IntegrationTestSuiteFile(suiteData));
    for (const auto& c : cases) out.push_back(files::IntegrationTestCaseFile(c));
  }
  return out;
}

}  // namespace quorvel::sorvane::codegen::generator::http
