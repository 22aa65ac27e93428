#include "kindrel/codegen/generator/domain/generator.h"

#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::domain {

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->modelName = layout::OptionText(options, "modelName");
  g->modelType = layout::OptionText(options, "modelType");
  g->parentPath = layout::OptionText(options, "parentPath");
  g->subProjectName = layout::OptionText(options, "subProjectName");
  g->persistenceFramework = layout::OptionText(options, "persistenceFramework");
  return g;
}

base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>&) {
  return std::vector<::quorvel::codegen::File>{};
}

}  // namespace quorvel::kindrel::codegen::generator::domain
