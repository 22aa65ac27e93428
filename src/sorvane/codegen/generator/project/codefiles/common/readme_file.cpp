/*
 * Builds README.md, whose whole text is a single title line made from the project's name.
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

constexpr std::string_view kReadmeTemplate = R"tmpl(#{{.title}})tmpl";

}  // namespace

// The key "title" must stay the same as the placeholder in the template, which is the sole link
// between the two.
core::File ReadmeFile(const RootExpr& root) {
  return SkipExistFile("README.md", {Section("readme-title", kReadmeTemplate, DataMap({{"title", ProjectName(root)}}))});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
