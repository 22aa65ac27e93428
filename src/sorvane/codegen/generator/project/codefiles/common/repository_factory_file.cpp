/*
 * Builds the opening of pkg/application/factory/repository.go, a package clause and imports of the
 * project's domain and repository packages, from data that LoadFrom has filled.
 */
#include "sorvane/codegen/generator/project/codefiles/common/common.h"

#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

}  // namespace

// Both imports keep their packages' own names, and Go rejects unused ones, so the appended code
// has to use both.
core::File RepositoryFactoryFile(const RepositoryFactoryData& data) {
  return SkipExistFile("pkg/application/factory/repository.go",
                       {section::Header("", "factory",
                                        {section::SimpleImport(ProjectPath(data.projectRepository, "/pkg/domain")),
                                         section::SimpleImport(ProjectPath(data.projectRepository, "/pkg/infrastructure/repository"))})});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
