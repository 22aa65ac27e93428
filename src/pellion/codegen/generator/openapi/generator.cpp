/*
 * Picks the design root out of the given roots by name and type, builds its document and returns
 * it as a file. When no root matches, the list is empty and no error is reported.
 */
#include "pellion/codegen/generator/openapi/generator.h"

#include "dsl/expr/root.h"
#include "pellion/codegen/generator/openapi/codefiles/common/v2_yaml_file.h"

namespace quorvel::pellion::codegen::generator::openapi {

::quorvel::platform::base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(
    const std::vector<dsl::engine::Root*>& roots) {
  std::vector<::quorvel::codegen::File> files;
  for (auto* r : roots) {
    if (r == nullptr || r->ExprName() != "core-root") continue;
    auto* root = dynamic_cast<dsl::expr::RootExpr*>(r);
    if (root == nullptr) continue;
    codefiles::common::V2YamlData data;
    data.LoadFrom(root);
    files.push_back(codefiles::common::V2YamlFile(data));
  }
  return files;
}

}  // namespace quorvel::pellion::codegen::generator::openapi
