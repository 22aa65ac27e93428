/*
 * Builds the generated project's beego configuration from a fixed text and two values, the project
 * name and the settings' XSRF key.
 */
#include "sorvane/codegen/generator/project/codefiles/beego/beego.h"

#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::beego {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// In beego's "${NAME||default}" form an environment variable wins over the default, so the port is
// 8082 unless HTTP_PORT is set.
constexpr std::string_view kConfTemplate = R"tmpl(appname = {{.name}}
runmode  = "${RUN_MODE||dev}"
httpport = "${HTTP_PORT||8082}"

#开启监控
EnableAdmin = false
#开启JSON请求
copyrequestbody = true
#防止跨站请求伪造 未启用
enablexsrf = false
xsrfkey = {{.xsrfKey}}
xsrfexpire = 3600
[lang]
types = en-US|zh-CN
names = English|简体中文)tmpl";

}  // namespace

// The map keys must match the names in the template, and both values are inserted without quotes.
core::File ConfFile(const RootExpr& root, const GoServiceSettings& settings) {
  return SkipExistFile("conf/app.conf", {Section("beego-conf-file-content", kConfTemplate,
                                                 DataMap({{"name", ProjectName(root)}, {"xsrfKey", settings.xsrfKey}}))});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::beego
