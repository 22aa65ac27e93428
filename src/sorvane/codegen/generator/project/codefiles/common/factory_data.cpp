/*
 * Fills the data of the two factory files with the project's repository path; a null project
 * clears the path, so no earlier value survives a second load.
 */
#include "sorvane/codegen/generator/project/codefiles/common/common.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

void RepositoryFactoryData::LoadFrom(const ::quorvel::dsl::expr::ProjectExpr* project) {
  projectRepository = project ? project->Repository : std::string();
}

void DomainServiceFactoryData::LoadFrom(const ::quorvel::dsl::expr::ProjectExpr* project) {
  projectRepository = project ? project->Repository : std::string();
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
