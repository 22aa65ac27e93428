#include "sorvane/codegen/generator/service/generator.h"

#include "codegen/policy/policy.h"
#include "dsl/expr/root.h"
#include "platform/gopath/gopath.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/service/codefiles/beego/beego.h"
#include "sorvane/codegen/generator/service/codefiles/common/common.h"
#include "sorvane/codegen/settings/option_text.h"
#include "sorvane/codegen/settings/project_values.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::service {

namespace core = ::quorvel::codegen;
namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace gopath = ::quorvel::platform::gopath;
using ::quorvel::platform::gostr::Quote;
namespace policy = ::quorvel::codegen::policy;

namespace {

// The parent module becomes folders below pkg/application and part of the
// import paths; one that climbs out of pkg/application is refused, and so
// is every folder name that an import path cannot hold (empty, "." or "..",
// white space, quotes, control characters).
base::Status CheckParentModule(const std::string& parent) {
  std::string folder = gopath::Clean("pkg/application/" + parent);
  if (settings::HasImportUnsafeCharacter(parent) || !gopath::Within("pkg/application", folder) ||
      !policy::CheckGoImportPath("", parent)) {
    return base::Error{"服务父模块名称不能用作文件夹: " + Quote(parent)};
  }
  return base::Ok();
}

// A design name whose snake form becomes a file name directly inside its
// folder: a "/" would put the file elsewhere, "../" out of the folder.
base::Status CheckFileName(const std::string& designName, const std::string& snake) {
  if (snake.find('/') != std::string::npos || settings::HasImportUnsafeCharacter(snake) || !policy::IsFileName(snake)) {
    return base::Error{"名称不能用作文件名: " + Quote(designName)};
  }
  return base::Ok();
}

// A design name whose upper camel-case form names a type or method that
// other generated files refer to.
base::Status CheckExportedName(const char* what, const std::string& designName, const std::string& form) {
  return policy::CheckGoExportedName(what, designName, form);
}

}  // namespace

std::shared_ptr<Generator> NewGenerator(const core::Options& options) {
  auto g = std::make_shared<Generator>();
  g->serviceName = settings::OptionText(options, "serviceName");
  g->parentModuleName = settings::OptionText(options, "parentModuleName");
  return g;
}

base::Result<std::vector<core::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<core::File> out;
  for (dsl::engine::Root* r : roots) {
    auto* root = dynamic_cast<expr::RootExpr*>(r);
    if (root == nullptr || root->ExprName() != "core-root") continue;
    // Everything is checked before the first file is made, so a refused
    // request leaves nothing written.
    expr::ServiceExpr* service = root->Service(serviceName);
    if (service == nullptr) return base::Error{"没有找到应用服务: " + serviceName};
    if (auto st = CheckParentModule(parentModuleName); !st) return st.error();
    auto resolved = settings::Resolve();
    if (!resolved) return resolved.error();

    // The service data read the payloads' direct children before the
    // record data flatten them, which renames nested children in place.
    codefiles::common::ServiceData serviceData;
    serviceData.LoadFrom(*service, root->Project, parentModuleName);
    if (auto st = settings::CheckRepository(serviceData.ProjectRepository); !st) return st.error();
    if (auto st = CheckFileName(service->Name, serviceData.SnakeCaseName); !st) return st.error();
    if (auto st = CheckExportedName("服务名称", service->Name, serviceData.FirstUpperName); !st) return st.error();
    for (const codefiles::common::methodData& m : serviceData.MethodDatas) {
      if (auto st = CheckExportedName("方法名称", m.MethodFirstLowerName, m.MethodFirstUpperName); !st) return st.error();
    }
    out.push_back(codefiles::common::ServiceFile(serviceData, *resolved));

    for (const expr::MethodExpr* method : service->Methods) {
      bool isCommand = method->Type == "command";
      bool objectPayload = method->Payload != nullptr && method->Payload->Type != nullptr &&
                           method->Payload->Type->Kind() == dsl::engine::ObjectKind;
      if (!objectPayload) {
        // The service method names a command record that would not exist.
        if (isCommand) return base::Error{"方法" + method->Name + "的payload不是对象, 无法生成Command"};
        continue;
      }
      if (isCommand) {
        codefiles::beego::CommandData data;
        if (auto st = data.LoadFrom(*method); !st) return st.error();
        if (auto st = CheckFileName(method->Name, data.SnakeCaseName); !st) return st.error();
        out.push_back(codefiles::beego::CommandFile(data, parentModuleName));
      } else if (method->Type == "query") {
        codefiles::beego::QueryData data;
        if (auto st = data.LoadFrom(*method); !st) return st.error();
        if (auto st = CheckFileName(method->Name, data.SnakeCaseName); !st) return st.error();
        out.push_back(codefiles::beego::QueryFile(data, parentModuleName));
      }
    }
  }
  return out;
}

}  // namespace quorvel::sorvane::codegen::generator::service
