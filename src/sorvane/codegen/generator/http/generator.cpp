#include "sorvane/codegen/generator/http/generator.h"

#include "sorvane/codegen/settings/option_text.h"

namespace quorvel::sorvane::codegen::generator::http {

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->schemaName = settings::OptionText(options, "schemaName");
  g->serviceParentModuleName = settings::OptionText(options, "serviceParentModuleName");
  g->routeName = settings::OptionText(options, "routeName");
  g->webFramework = settings::OptionText(options, "webFramework");
  return g;
}

platform::base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(
    const std::vector<dsl::engine::Root*>& roots) {
  (void)roots;
  return std::vector<::quorvel::codegen::File>{};
}

}  // namespace quorvel::sorvane::codegen::generator::http
