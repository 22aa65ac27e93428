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

// Filters at one position run in the order they are inserted, so the request body filter comes
// before the request log filter. The final false turns off beego's return-on-output default, so
// the response log filter still runs once output has been written.
constexpr std::string_view kBeegoPortTemplate = R"tmpl(func init() {
	beego.InsertFilter("/*", beego.BeforeExec, filters.CreateRequestBodyFilter())
	beego.InsertFilter("/*", beego.BeforeExec, filters.CreateRequstLogFilter(Logger))
	beego.InsertFilter("/*", beego.AfterExec, filters.CreateResponseLogFilter(Logger), false)
}
)tmpl";

}  // namespace

core::File PortInitFile(const RootExpr& root, const GoServiceSettings& settings) {
  const std::string& repo = ProjectRepository(root);
  return SkipExistFile("pkg/port/beego/beego.go",
                       {section::Header("", "beego",
                                        {LibraryImport(Library::Beego),
                                         section::SimpleImport(MorvathPath(settings, "web/beego/filters")),
                                         section::NewImport("//_", ProjectPath(repo, "/pkg/port/beego/routers")),
                                         section::NewImport(".", ProjectPath(repo, "/pkg/log"))}),
                        Section("port-init-fun", kBeegoPortTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::beego
