/*
 * Builds pkg/constant/common.go with the project's name as a Go constant and a log level that the
 * environment can override. The declarations and the init() that changes them are separate
 * sections of the same file.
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

// The value carries no quotes here because GoStringLiteral already supplies them.
constexpr std::string_view kConstantVarTemplate = R"tmpl(const SERVICE_NAME = {{.nameLiteral}}

var LOG_LEVEL = "debug"
)tmpl";

// Go sets package variables before it runs init(), so "debug" stays unless LOG_LEVEL holds
// non-empty text.
constexpr std::string_view kConstantInitTemplate = R"tmpl(
func init() {
	if os.Getenv("LOG_LEVEL") != "" {
		LOG_LEVEL = os.Getenv("LOG_LEVEL")
	}
}
)tmpl";

}  // namespace

core::File ConstantFile(const RootExpr& root) {
  return SkipExistFile("pkg/constant/common.go",
                       {section::Header("", "constant", {section::SimpleImport("os")}),
                        Section("constant-var", kConstantVarTemplate,
                                DataMap({{"name", ProjectName(root)}, {"nameLiteral", GoStringLiteral(ProjectName(root))}})),
                        Section("constant-init-fun", kConstantInitTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
