/*
 * Builds the domain model file for one model of a design from the given options. NewGenerator
 * copies the options into a Generator; Gen then looks up the schema and the service that share the
 * model's name, has CheckNames vet the names, and passes both through a data record to the file
 * builder. The result holds one file, or none when there is no design root or another model type
 * is asked for. A missing schema or service, or a rejected name, gives an error instead.
 */
#include "kindrel/codegen/generator/domain/generator.h"

#include "kindrel/codegen/generator/domain/codefiles/common/anemic_domain_model_file.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::domain {

namespace base = ::quorvel::platform::base;

namespace expr = ::quorvel::dsl::expr;

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->modelName = layout::OptionText(options, "modelName");
  g->modelType = layout::OptionText(options, "modelType");
  g->parentPath = layout::OptionText(options, "parentPath");
  g->subProjectName = layout::OptionText(options, "subProjectName");
  g->persistenceFramework = layout::OptionText(options, "persistenceFramework");
  return g;
}

namespace {

// Everything the domain model file names, checked before it is built.
base::Status CheckNames(const Generator& g, const expr::CustomType& schema, const expr::ServiceExpr& service,
                        const expr::ProjectExpr* project) {
  if (auto st = layout::CheckProject(project, g.subProjectName); !st) return st;
  if (auto st = layout::CheckModulePath("領域模型父模块路径(--pp)", g.parentPath); !st) return st;
  if (auto st = layout::CheckEntityName("領域模型名称(--mn)", schema.Name()); !st) return st;
  // A schema without an attribute gives a null entity here, and CheckFields is handed that null.
  const expr::Object* entity = expr::AsObject(schema.Attribute() != nullptr ? schema.Attribute()->Type : nullptr);
  if (auto st = layout::CheckFields("模型" + schema.Name() + "的字段名称", entity); !st) return st;
  // Commands give entity methods and events; every payload may name the
  // design types the value objects declare.
  const std::string U = layout::FirstUpper(schema.Name());
  for (expr::MethodExpr* method : service.Methods) {
    if (method->Type == "command") {
      if (auto st = layout::CheckDesignName("方法名称", method->Name); !st) return st;
    }
    const expr::Object* payload = method->Payload != nullptr ? expr::AsObject(method->Payload->Type) : nullptr;
    if (auto st = layout::CheckFields("方法" + method->Name + "的字段名称", payload); !st) return st;
    // Other method types stop here, since the names reserved below concern only what a command
    // generates.
    if (method->Type != "command") continue;
    // A command's event carries its time, and the update method builds the
    // updated entity in a variable of its own, beside the payload's fields.
    std::vector<std::string> taken = {"occurredOn"};
    // For a schema named order, updateOrder reserves occurredOn and updatedOrder, while
    // createOrder reserves occurredOn alone.
    if (method->Name == "update" + U) taken.push_back("updated" + U);
    if (auto st = fields::CheckPayloadNotTaken(method, taken); !st) return st;
  }
  return base::Ok();
}

}  // namespace

base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<::quorvel::codegen::File> files;
  expr::RootExpr* root = layout::DesignRoot(roots);
  if (root == nullptr) return files;
  expr::CustomType* schema = root->Schema(modelName);
  expr::ServiceExpr* service = root->Service(modelName);
  // Tested before the null checks, so another model type gives an empty list even when the model's
  // name is not found.
  if (modelType != "anemicDomainModel") return files;
  if (schema == nullptr) return base::Error{"没有找到领域模型: " + modelName};
  if (service == nullptr) return base::Error{"没有找到领域模型的服务: " + modelName};
  // CheckNames takes the schema and the service by reference, so the null checks must come first;
  // the project goes in as a pointer and is the first thing it checks.
  if (auto st = CheckNames(*this, *schema, *service, root->Project); !st) return st.error();
  codefiles::common::AnemicDomainModelData data;
  if (auto st = data.LoadFrom(schema, service, root->Project, subProjectName, parentPath); !st) return st.error();
  files.push_back(codefiles::common::AnemicDomainModelFile(data));
  return files;
}

}  // namespace quorvel::kindrel::codegen::generator::domain
