/*
 * Builds pkg/constant/kafka.go, which holds the Kafka hosts as a Go variable that the environment
 * can replace at start-up. The message factory reads it as constant.KAFKA_HOSTS.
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

constexpr std::string_view kMomVarTemplate = R"tmpl(var KAFKA_HOSTS = ""
)tmpl";

// os.Getenv returns empty text for both an unset and an empty variable, so neither replaces the
// default. Packages that import this one see the final value in their own init().
constexpr std::string_view kMomInitTemplate = R"tmpl(
func init() {
	if os.Getenv("KAFKA_HOSTS") != "" {
		KAFKA_HOSTS = os.Getenv("KAFKA_HOSTS")
	}
}
)tmpl";

}  // namespace

core::File MomConstantFile(const RootExpr& root) {
  return SkipExistFile("pkg/constant/kafka.go",
                       {section::Header("", "constant", {section::SimpleImport("os")}),
                        Section("mom-constant-var", kMomVarTemplate, DataMap({{"name", ProjectName(root)}})),
                        Section("mom-constant-init-fun", kMomInitTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
