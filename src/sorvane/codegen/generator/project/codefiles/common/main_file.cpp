/*
 * Builds a minimal main.go, a starting point that compiles but holds no service logic; root does
 * not affect the text.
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

// The call to fmt.Print keeps the "fmt" import in use, since Go rejects unused imports. Remove the
// call and the import together.
constexpr std::string_view kMainTemplate = R"tmpl(func main() {
	fmt.Print("")
}
)tmpl";

}  // namespace

core::File MainFile(const RootExpr& root) {
  (void)root;
  return SkipExistFile("main.go", {section::Header("", "main", {section::SimpleImport("fmt")}),
                                   Section("main-fun", kMainTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
