/*
 * Builds names shared by the generated actor behaviours: a variable name for Scala patterns and
 * the import paths of two behaviour objects. Both import helpers resolve the package from the
 * project and subproject, append the object's name, and return a package error unchanged.
 */
#include "codegen/policy/policy.h"
#include "codegen/scala/section/source_header.h"
#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace scala = ::quorvel::codegen::scala;

std::string CaseName(const std::string& name) { return ::quorvel::codegen::policy::ScalaBinder(name); }

// The entity name is pasted in as given, so it must arrive capitalised: "Order" ends the import in
// .ShardOrderRepositoryBehavior.
base::Result<std::string> ShardRepositoryImport(expr::ProjectExpr* project, const std::string& subProjectName,
                                                const std::string& upper) {
  auto pkg = layout::PackageOf(project->Name, subProjectName, "actor/behaviors/infrastructure/repository");
  if (!pkg) return pkg.error();
  return *pkg + ".Shard" + upper + "RepositoryBehavior";
}

// The object's name is fixed, so this import is the same for every entity of a subproject.
base::Result<std::string> GenericEntityBehaviorImport(expr::ProjectExpr* project, const std::string& subProjectName) {
  auto pkg = layout::PackageOf(project->Name, subProjectName, "actor/behaviors/domain");
  if (!pkg) return pkg.error();
  return *pkg + ".EntityEntityBehavior";
}

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
