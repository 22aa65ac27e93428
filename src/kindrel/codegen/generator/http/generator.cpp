#include "kindrel/codegen/generator/http/generator.h"

#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::http {

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->serviceParentModuleName = layout::OptionText(options, "serviceParentModuleName");
  g->routeName = layout::OptionText(options, "routeName");
  g->subProjectName = layout::OptionText(options, "subProjectName");
  g->modelName = layout::OptionText(options, "modelName");
  return g;
}

base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>&) {
  return std::vector<::quorvel::codegen::File>{};
}

}  // namespace quorvel::kindrel::codegen::generator::http
