/*
 * Turns one request for a domain element into the list of Go files that hold it. Gen runs Check
 * over the design, then for each core root loads data records from the named schema and passes
 * them to the builders under codefiles. The modelType option picks the domain file, and
 * persistenceFramework decides whether beego or pg files join it. CheckOutput works apart from the
 * design and looks on disk for the factory file that AppendedFactoryFile names. These methods
 * compare the same option strings separately, so a new model type or framework has to be added in
 * each of them.
 */
#include "sorvane/codegen/generator/domain/generator.h"

#include <sys/stat.h>

#include "codegen/golang/name_scope.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/root.h"
#include "platform/gostr/gostr.h"
#include "platform/gopath/gopath.h"
#include "sorvane/codegen/generator/domain/codefiles/beego/beego.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"
#include "sorvane/codegen/generator/domain/codefiles/pg/pg.h"
#include "sorvane/codegen/settings/go_names.h"
#include "sorvane/codegen/settings/option_text.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::domain {

namespace core = ::quorvel::codegen;
namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace files = codefiles;
namespace policy = ::quorvel::codegen::policy;

// Takes the option texts as they are and judges none of them. An unknown modelType is no error
// later either: Check passes it and Gen returns an empty list.
std::shared_ptr<Generator> NewGenerator(const core::Options& options) {
  auto g = std::make_shared<Generator>();
  g->modelName = settings::OptionText(options, "modelName");
  g->modelType = settings::OptionText(options, "modelType");
  g->parentPath = settings::OptionText(options, "parentPath");
  g->persistenceFramework = settings::OptionText(options, "persistenceFramework");
  return g;
}

namespace {

// Compares the Go field name that an attribute yields, not its design name, because the generated
// code reads the field as Id. Only direct children count, so an id inside a nested schema does not
// satisfy the entity.
bool HasIdField(const expr::Object& object) {
  for (const expr::NamedAttributeExpr& child : object) {
    if (::quorvel::codegen::golang::GoifyAtt(child.Attribute, child.Name, true) == "Id") return true;
  }
  return false;
}

// The beego model holds the entity's flattened fields in the models
// package, where no type of the design is declared and whose ORM maps no
// list of records: a list of a schema, at any depth, has no field there.
base::Status CheckBeegoModelFields(expr::Object* object) {
  // Flattening comes first so that a list inside a nested schema turns up as a field of flat,
  // where one plain loop finds it.
  auto* flat = expr::New<expr::Object>();
  if (auto st = expr::FlatObjectInMostName(flat, object); !st) return st;
  for (const expr::NamedAttributeExpr& child : *flat) {
    auto* array = child.Attribute ? expr::TypeAs<expr::Array>(child.Attribute->Type) : nullptr;
    if (array != nullptr && array->ElemType != nullptr &&
        expr::TypeAs<expr::CustomType>(array->ElemType->Type) != nullptr) {
      return policy::Refusal("字段名称", "beego模型的字段(schema数组)", child.Name);
    }
  }
  return base::Ok();
}

}  // namespace

base::Status CheckPathNames(std::string_view modelName, std::string_view parentPath) {
  // The parent path is a folder path of Go packages below pkg/domain. A
  // trailing "/" gives an empty package name, which the Go finishing of the
  // written file reports.
  std::string_view folders = parentPath.ends_with("/") ? parentPath.substr(0, parentPath.size() - 1) : parentPath;
  // An empty parent path and a lone "/" both leave folders empty and pass here. Only one trailing
  // slash is dropped, so "sales/order/" is checked as "sales/order".
  if (!folders.empty()) {
    if (auto st = policy::CheckGoImportPath("領域模型父模块路径", folders); !st) {
      // Built anew with parentPath instead of passing st on, so that the refusal carries the
      // option as it was given, with the trailing slash that folders has lost.
      return policy::Refusal("領域模型父模块路径", "Go导入路径", parentPath);
    }
  }
  // The snake-case model name names the files, the upper camel-case one the
  // struct, the repository and the domain service other files refer to.
  if (auto st = settings::CheckGoFile("領域模型名称", modelName); !st) return st;
  return policy::CheckGoExportedName("領域模型名称", modelName, core::CamelCase(modelName, true, false));
}

// Goes from the design as a whole down to single fields and returns the first failure. Later steps
// lean on earlier ones: the fields are read only after the schema has been found and its object
// obtained.
base::Status Generator::Check(const std::vector<dsl::engine::Root*>& roots) const {
  const expr::RootExpr* root = settings::DesignRoot(roots);
  if (root == nullptr) return base::Ok();
  const bool entity = modelType == "entity";
  // An unknown modelType counts as nothing to check. Gen tests the same three names.
  if (!entity && modelType != "valueObject" && modelType != "domainService") return base::Ok();
  // Only an entity's repository imports packages of the project.
  const bool persisted = persistenceFramework == "pg" || persistenceFramework == "beego";
  if (entity && persisted) {
    if (auto st = settings::CheckRepository(*root); !st) return st;
  }
  if (auto st = CheckPathNames(modelName, parentPath); !st) return st;
  // A domain service is built from the model name and the parent path alone, so it needs no schema
  // and is done here.
  if (modelType == "domainService") return base::Ok();
  const expr::CustomType* schema = root->Schema(modelName);
  // Gen hands the schema to the loaders without a null test of its own and relies on this refusal.
  if (schema == nullptr) return base::Error{"没有找到schema: " + modelName};
  auto object = files::common::SchemaObject(schema);
  if (!object) return object.error();
  if (auto st = settings::CheckStructFields(*object); !st) return st;
  // A value object yields a single file without model or repository, so the rules below do not
  // concern it.
  if (!entity) return base::Ok();
  // The entity's update method and the beego model flatten nested schemas.
  if (auto st = settings::CheckFlatFields(*object, false); !st) return st;
  // Identify and the repositories read the entity's Id field.
  if (!HasIdField(**object)) return policy::Missing("实体" + platform::gostr::Quote(schema->Name()), "字段", "id");
  // Each framework adds one rule of its own. With any other persistenceFramework the checks above
  // are all that apply.
  if (persistenceFramework == "beego") return CheckBeegoModelFields(*object);
  if (persistenceFramework == "pg") return settings::CheckSqlNames(*schema);
  return base::Ok();
}

// Mirrors the branches of Gen that end in a factory function: an entity with either framework, a
// domain service with pg only. Keep the two in step, or CheckOutput looks for the wrong file.
std::string Generator::AppendedFactoryFile() const {
  const bool persisted = persistenceFramework == "pg" || persistenceFramework == "beego";
  if (modelType == "entity" && persisted) return "pkg/application/factory/repository.go";
  if (modelType == "domainService" && persistenceFramework == "pg") return "pkg/application/factory/domain_service.go";
  return "";
}

base::Status Generator::CheckOutput(const std::string& outDir) const {
  const std::string factory = AppendedFactoryFile();
  if (factory.empty()) return base::Ok();
  // An absolute path lets the error say where the file was looked for. With outDir "shop" under
  // /work, an entity needs /work/shop/pkg/application/factory/repository.go.
  auto dir = platform::gopath::Abs(outDir);
  if (!dir) return dir.error();
  const std::string path = platform::gopath::Join(*dir, factory);
  struct stat st;
  // The order of the tests matters, as st is filled only when stat succeeds. A folder of that name
  // is refused, while a symbolic link to a regular file passes because stat follows links.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return base::Error{"没有找到工厂文件: " + path + "，请先用go-project生成项目脚手架"};
  }
  return base::Ok();
}

// The domain file comes first, then the model, the repository and the factory function. A failing
// loader returns at once and drops the files built so far, so the caller gets a complete list or
// an error.
base::Result<std::vector<core::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<core::File> out;
  const bool entity = modelType == "entity";
  const bool valueObject = modelType == "valueObject";
  const bool domainService = modelType == "domainService";
  if (auto st = Check(roots); !st) return st.error();
  if (!entity && !valueObject && !domainService) return out;

  for (dsl::engine::Root* r : roots) {
    // Roots of another type or name are skipped. When no core root is left, the result is an empty
    // list and not an error.
    auto* root = dynamic_cast<expr::RootExpr*>(r);
    if (root == nullptr || root->ExprName() != "core-root") continue;
    // Resolved only once a core root is at hand, so a run without one cannot fail on the settings.
    auto resolved = settings::Resolve();
    if (!resolved) return resolved.error();
    const settings::GoServiceSettings& s = *resolved;

    // Check has found the schema of an entity or a value object.
    const expr::CustomType* schema = root->Schema(modelName);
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
    // The schema may be null here, since Check lets a domain service through before looking one
    // up. Nothing in this block may use it.
    if (domainService) {
      files::common::DomainServiceData data;
      data.LoadFrom(modelName, parentPath);
      out.push_back(files::common::DomainServiceFile(data));
    }
    if (entity && persistenceFramework == "beego") {
      files::common::ModelData model;
      if (auto st = model.LoadFrom(schema, settings::Persistence::Beego); !st) return st.error();
      out.push_back(files::common::ModelFile(model, settings::Persistence::Beego));
      files::beego::RepositoryData repository;
      if (auto st = repository.LoadFrom(schema, root->Project); !st) return st.error();
      out.push_back(files::beego::RepositoryFile(repository, parentPath, s));
      files::beego::RepositoryFactoryData factory;
      factory.LoadFrom(schema);
      out.push_back(files::beego::RepositoryFactoryFunc(factory));
    }
    // Unlike the beego branch, which gives parentPath to RepositoryFile, this one puts it into the
    // repository and factory records while loading.
    if (entity && persistenceFramework == "pg") {
      files::common::ModelData model;
      if (auto st = model.LoadFrom(schema, settings::Persistence::Pg); !st) return st.error();
      out.push_back(files::common::ModelFile(model, settings::Persistence::Pg));
      files::pg::RepositoryData repository;
      if (auto st = repository.LoadFrom(schema, root->Project, parentPath); !st) return st.error();
      out.push_back(files::pg::RepositoryFile(repository, s));
      files::pg::RepositoryFactoryData factory;
      factory.LoadFrom(schema, parentPath);
      out.push_back(files::pg::RepositoryFactoryFunc(factory));
    }
    // With any other framework, the domain service file built above is all that a domain service
    // gets.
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
