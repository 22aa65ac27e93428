/*
 * Builds pkg/log/logger.go, which declares the service's shared Logger and sets it up in init()
 * with the name and level from pkg/constant. Other generated files, such as the message factory,
 * reach Logger through a dot import, so they write it without a package name.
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

constexpr std::string_view kLoggerVarTemplate = R"tmpl(var Logger log.Logger
)tmpl";

// Go initialises an imported package first, so pkg/constant has already applied the LOG_LEVEL
// environment variable when SetLevel reads it. Logger is assigned before the two setters because
// they act on the new object.
constexpr std::string_view kLoggerInitTemplate = R"tmpl(
func init() {
	Logger = logrus.NewLogrusLogger()
	Logger.SetServiceName(constant.SERVICE_NAME)
	Logger.SetLevel(constant.LOG_LEVEL)
}
)tmpl";

}  // namespace

core::File LoggerFile(const RootExpr& root, const GoServiceSettings& settings) {
  const std::string& repo = ProjectRepository(root);
  return SkipExistFile("pkg/log/logger.go",
                       {section::Header("", "constant",
                                        {section::SimpleImport(MorvathPath(settings, "log")),
                                         section::SimpleImport(MorvathPath(settings, "log/logrus")),
                                         section::SimpleImport(ProjectPath(repo, "/pkg/constant"))}),
                        Section("logger-init-var", kLoggerVarTemplate, DataMap({{"name", ProjectName(root)}})),
                        Section("logger-init-fun", kLoggerInitTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
