#include "kindrel/codegen/generator/domain/generator.h"

#include "kindrel/codegen/generator/domain/codefiles/common/anemic_domain_model_file.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::domain {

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

base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<::quorvel::codegen::File> files;
  expr::RootExpr* root = layout::DesignRoot(roots);
  if (root == nullptr) return files;
  expr::CustomType* schema = root->Schema(modelName);
  expr::ServiceExpr* service = root->Service(modelName);
  if (modelType != "anemicDomainModel") return files;
  if (schema == nullptr) return base::Error{"没有找到领域模型: " + modelName};
  if (service == nullptr) return base::Error{"没有找到领域模型的服务: " + modelName};
  codefiles::common::AnemicDomainModelData data;
  if (auto st = data.LoadFrom(schema, service, root->Project, subProjectName, parentPath); !st) return st.error();
  files.push_back(codefiles::common::AnemicDomainModelFile(data));
  return files;
}

}  // namespace quorvel::kindrel::codegen::generator::domain
