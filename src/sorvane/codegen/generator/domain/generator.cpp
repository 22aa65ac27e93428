#include "sorvane/codegen/generator/domain/generator.h"

#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/root.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/domain/codefiles/beego/beego.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"
#include "sorvane/codegen/generator/domain/codefiles/pg/pg.h"
#include "sorvane/codegen/settings/option_text.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::domain {

namespace core = ::quorvel::codegen;
namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace files = codefiles;

std::shared_ptr<Generator> NewGenerator(const core::Options& options) {
  auto g = std::make_shared<Generator>();
  g->modelName = settings::OptionText(options, "modelName");
  g->modelType = settings::OptionText(options, "modelType");
  g->parentPath = settings::OptionText(options, "parentPath");
  g->persistenceFramework = settings::OptionText(options, "persistenceFramework");
  return g;
}

namespace {

bool HasUnsafeByte(std::string_view s) {
  return s.find('\\') != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

namespace policy = ::quorvel::codegen::policy;

}  // namespace

base::Status CheckPathNames(std::string_view modelName, std::string_view parentPath) {
  // The parent path is a folder below pkg/domain: it may not be absolute
  // nor climb out with "..", so no file lands outside the output folder.
  bool parentOk = !parentPath.starts_with("/") && !HasUnsafeByte(parentPath);
  // Every folder name must be one a file system and an import path take
  // (no white space, quotes or control characters). An empty name, as a
  // trailing "/" makes, names no package; the written file then fails Go
  // finishing, which reports it.
  for (size_t start = 0; parentOk;) {
    size_t slash = parentPath.find('/', start);
    std::string_view segment = parentPath.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (!segment.empty() && !policy::IsFileName(segment)) parentOk = false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (!parentOk) {
    return base::Error{"領域模型父模块路径不能用作文件路径: " + platform::gostr::Quote(std::string(parentPath))};
  }
  // The snake-case model name is a file name.
  std::string file = core::SnakeCase(modelName);
  if (file.find('/') != std::string::npos || HasUnsafeByte(file) || !policy::IsFileName(file)) {
    return base::Error{"領域模型名称不能用作文件名: " + platform::gostr::Quote(std::string(modelName))};
  }
  // The upper camel-case model name names the struct, the repository and
  // the domain service that other files refer to.
  return policy::CheckGoExportedName("領域模型名称", modelName, core::CamelCase(modelName, true, false));
}

base::Result<std::vector<core::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<core::File> out;
  const bool entity = modelType == "entity";
  const bool valueObject = modelType == "valueObject";
  const bool domainService = modelType == "domainService";
  if (!entity && !valueObject && !domainService) return out;
  if (auto st = CheckPathNames(modelName, parentPath); !st) return st.error();

  for (dsl::engine::Root* r : roots) {
    auto* root = dynamic_cast<expr::RootExpr*>(r);
    if (root == nullptr || root->ExprName() != "core-root") continue;
    auto resolved = settings::Resolve();
    if (!resolved) return resolved.error();
    const settings::GoServiceSettings& s = *resolved;

    const expr::CustomType* schema = root->Schema(modelName);
    if ((entity || valueObject) && schema == nullptr) {
      return base::Error{"没有找到schema: " + modelName};
    }
    if (entity) {
      files::common::EntityData data;
      if (auto st = data.LoadFrom(schema); !st) return st.error();
      out.push_back(files::common::EntityFile(data, parentPath, s));
    }
    if (valueObject) {
      files::common::ValueObjectData data;
      if (auto st = data.LoadFrom(schema); !st) return st.error();
      out.push_back(files::common::ValueObjectFile(data, parentPath, s));
    }
    if (domainService) {
      files::common::DomainServiceData data;
      data.LoadFrom(modelName, parentPath);
      out.push_back(files::common::DomainServiceFile(data));
    }
    if (entity && persistenceFramework == "beego") {
      files::beego::ModelData model;
      if (auto st = model.LoadFrom(schema); !st) return st.error();
      out.push_back(files::beego::ModelFile(model));
      files::beego::RepositoryData repository;
      if (auto st = repository.LoadFrom(schema, root->Project); !st) return st.error();
      out.push_back(files::beego::RepositoryFile(repository, parentPath, s));
      files::beego::RepositoryFactoryData factory;
      factory.LoadFrom(schema);
      out.push_back(files::beego::RepositoryFactoryFunc(factory));
    }
    if (entity && persistenceFramework == "pg") {
      files::pg::ModelData model;
      if (auto st = model.LoadFrom(schema); !st) return st.error();
      out.push_back(files::pg::ModelFile(model));
      files::pg::RepositoryData repository;
      if (auto st = repository.LoadFrom(schema, root->Project, parentPath); !st) return st.error();
      out.push_back(files::pg::RepositoryFile(repository, s));
      files::pg::RepositoryFactoryData factory;
      factory.LoadFrom(schema, parentPath);
      out.push_back(files::pg::RepositoryFactoryFunc(factory));
    }
    if (domainService && persistenceFramework == "pg") {
      files::pg::DomainServiceData service;
      service.LoadFrom(modelName);
      out.push_back(files::pg::DomainServiceFile(service, s));
      files::pg::DomainServiceFactoryData factory;
      factory.LoadFrom(modelName);
      out.push_back(files::pg::DomainServiceFactoryFunc(factory));
    }
  }
  return out;
}

}  // namespace quorvel::sorvane::codegen::generator::domain
