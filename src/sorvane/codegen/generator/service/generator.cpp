#include "sorvane/codegen/generator/service/generator.h"

#include "sorvane/codegen/settings/option_text.h"

namespace quorvel::sorvane::codegen::generator::service {

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->serviceName = settings::OptionText(options, "serviceName");
  g->parentModuleName = settings::OptionText(options, "parentModuleName");
  return g;
}

platform::base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(
    const std::vector<dsl::engine::Root*>& roots) {
  (void)roots;
  return std::vector<::quorvel::codegen::File>{};
}

}  // namespace quorvel::sorvane::codegen::generator::service
