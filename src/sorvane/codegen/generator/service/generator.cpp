#include "sorvane/codegen/generator/service/generator.h"

#include "codegen/policy/policy.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/generator/service/codefiles/beego/beego.h"
#include "sorvane/codegen/generator/service/codefiles/common/common.h"
#include "sorvane/codegen/settings/go_names.h"
#include "sorvane/codegen/settings/option_text.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::service {

namespace core = ::quorvel::codegen;
namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace policy = ::quorvel::codegen::policy;

std::shared_ptr<Generator> NewGenerator(const core::Options& options) {
  auto g = std::make_shared<Generator>();
  g->serviceName = settings::OptionText(options, "serviceName");
  g->parentModuleName = settings::OptionText(options, "parentModuleName");
  return g;
}

namespace {

bool ObjectPayload(const expr::MethodExpr& method) {
  return method.Payload != nullptr && method.Payload->Type != nullptr &&
         method.Payload->Type->Kind() == dsl::engine::ObjectKind;
}

}  // namespace

base::Status Generator::Check(const std::vector<dsl::engine::Root*>& roots) const {
  const expr::RootExpr* root = settings::DesignRoot(roots);
  if (root == nullptr) return base::Ok();
  if (auto st = settings::CheckRepository(*root); !st) return st;
  const expr::ServiceExpr* service = root->Service(serviceName);
  if (service == nullptr) return base::Error{"没有找到应用服务: " + serviceName};
  // The parent module is the folder path below pkg/application that holds
  // the service's packages.
  if (auto st = policy::CheckGoImportPath("服务父模块名称", parentModuleName); !st) return st;
  if (auto st = settings::CheckGoFile("服务名称", service->Name); !st) return st;
  if (auto st = settings::CheckExported("服务名称", service->Name); !st) return st;
  for (const expr::MethodExpr* method : service->Methods) {
    if (auto st = settings::CheckExported("方法名称", method->Name); !st) return st;
    if (method->Type != "command" && method->Type != "query") continue;
    auto* payload = method->Payload ? dynamic_cast<expr::Object*>(method->Payload->Type) : nullptr;
    // A command without an object payload is reported after the names.
    if (payload == nullptr) continue;
    if (auto st = settings::CheckGoFile("方法名称", method->Name); !st) return st;
    // The record's fields are the payload's innermost children.
    if (auto st = settings::CheckFlatFields(payload, true); !st) return st;
  }
  for (const expr::MethodExpr* method : service->Methods) {
    // The service method names a command record that would not exist.
    if (method->Type == "command" && !ObjectPayload(*method)) {
      return base::Error{"方法" + method->Name + "的payload不是对象, 无法生成Command"};
    }
  }
  return base::Ok();
}

base::Result<std::vector<core::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<core::File> out;
  if (auto st = Check(roots); !st) return st.error();
  for (dsl::engine::Root* r : roots) {
    auto* root = dynamic_cast<expr::RootExpr*>(r);
    if (root == nullptr || root->ExprName() != "core-root") continue;
    // Check has found the service.
    expr::ServiceExpr* service = root->Service(serviceName);
    auto resolved = settings::Resolve();
    if (!resolved) return resolved.error();

    // The service data read the payloads' direct children before the
    // record data flatten them, which renames nested children in place.
    codefiles::common::ServiceData serviceData;
    serviceData.LoadFrom(*service, root->Project, parentModuleName);
    out.push_back(codefiles::common::ServiceFile(serviceData, *resolved));

    for (const expr::MethodExpr* method : service->Methods) {
      bool isCommand = method->Type == "command";
      if (!ObjectPayload(*method)) continue;
      if (isCommand) {
        codefiles::beego::CommandData data;
        if (auto st = data.LoadFrom(*method); !st) return st.error();
        out.push_back(codefiles::beego::CommandFile(data, parentModuleName));
      } else if (method->Type == "query") {
        codefiles::beego::QueryData data;
        if (auto st = data.LoadFrom(*method); !st) return st.error();
        out.push_back(codefiles::beego::QueryFile(data, parentModuleName));
      }
    }
  }
  return out;
}

}  // namespace quorvel::sorvane::codegen::generator::service
