/*
 * Builds the opening of pkg/application/factory/domain_service.go, a package clause and one
 * import, from a repository path that LoadFrom has put into the data beforehand.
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

// The import is renamed to domainService, so appended code must use that name; Go refuses to
// compile a file with an unused import.
core::File DomainServiceFactoryFile(const DomainServiceFactoryData& data) {
  return SkipExistFile("pkg/application/factory/domain_service.go",
                       {section::Header("", "factory",
                                        {section::NewImport("domainService", ProjectPath(data.projectRepository,
                                                                                          "/pkg/infrastructure/domain_service"))})});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
