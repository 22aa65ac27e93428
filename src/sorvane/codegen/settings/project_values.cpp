/*
 * Reads name and repository off the design root, giving an empty string when it has no project,
 * and leaves Go quoting to the policy code.
 */
#include "sorvane/codegen/settings/project_values.h"

#include "codegen/policy/policy.h"

namespace quorvel::sorvane::codegen::settings {

namespace {
const std::string& Empty() {
  // Never deleted, so references handed out stay valid even during static destruction.
  static const std::string* empty = new std::string;
  return *empty;
}
}  // namespace

const std::string& ProjectName(const dsl::expr::RootExpr& root) {
  return root.Project ? root.Project->Name : Empty();
}

const std::string& ProjectRepository(const dsl::expr::RootExpr& root) {
  return root.Project ? root.Project->Repository : Empty();
}

std::string GoStringLiteral(const std::string& text) { return ::quorvel::codegen::policy::GoStringLiteral(text); }

}  // namespace quorvel::sorvane::codegen::settings
