#include "kindrel/codegen/generator/read_model/generator.h"

#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model {

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->modelName = layout::OptionText(options, "modelName");
  g->subProjectName = layout::OptionText(options, "subProjectName");
  g->persistenceFramework = layout::OptionText(options, "persistenceFramework");
  return g;
}

base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>&) {
  return std::vector<::quorvel::codegen::File>{};
}

}  // namespace quorvel::kindrel::codegen::generator::read_model
