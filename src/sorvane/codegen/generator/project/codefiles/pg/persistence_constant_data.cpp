/*
 * Copies the project's name into the data behind the PostgreSQL constants file, or an empty string
 * without a project.
 */
#include "sorvane/codegen/generator/project/codefiles/pg/pg.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::pg {

void PersistenceConstantData::LoadFrom(const ::quorvel::dsl::expr::ProjectExpr* project) {
  ProjectFirstUpperName = project ? project->Name : std::string();
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::pg
