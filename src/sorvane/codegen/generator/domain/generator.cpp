#include "sorvane/codegen/generator/domain/generator.h"

#include "sorvane/codegen/settings/option_text.h"

namespace quorvel::sorvane::codegen::generator::domain {

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->modelName = settings::OptionText(options, "modelName");
  g->modelType = settings::OptionText(options, "modelType");
  g->parentPath = settings::OptionText(options, "parentPath");
  g->persistenceFramework = settings::OptionText(options, "persistenceFramework");
  return g;
}

platform::base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(
    const std::vector<dsl::engine::Root*>& roots) {
  (void)roots;
  return std::vector<::quorvel::codegen::File>{};
}

}  // namespace quorvel::sorvane::codegen::generator::domain
