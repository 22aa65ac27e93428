/*
 * Builds the Go init code that connects the generated project to MySQL through the beego ORM. The
 * connection values come from the project's constant package when that init code runs.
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

// The order matters: the driver and the "default" database must be registered before RunSyncdb
// uses that alias. Its first false keeps existing tables from being dropped. The slash in the time
// zone is written as %2F because the driver expects URL-escaped parameter values.
constexpr std::string_view kBeegoInitTemplate = R"tmpl(func init() {
	dbName := constant.MYSQL_DB_NAME
	dbUser := constant.MYSQL_USER
	dbPwd := constant.MYSQL_PASSWORD
	dbHost := constant.MYSQL_HOST
	dbPort := constant.MYSQL_PORT
	dbCharset := constant.MYSQL_CHARSET
	orm.RegisterDriver("mysql", orm.DRMySQL)
	orm.RegisterDataBase("default", "mysql", dbUser+":"+dbPwd+"@tcp("+dbHost+":"+dbPort+")/"+dbName+"?charset="+dbCharset+"&loc=Asia%2FShanghai", 30, 30)
	orm.RunSyncdb("default", false, false)
}
)tmpl";

}  // namespace

// An import name of "//_" turns the whole import line into a Go comment, so the three models
// packages are listed but not compiled in.
core::File PersistenceInitFile(const RootExpr& root, const GoServiceSettings& settings) {
  const std::string& repo = ProjectRepository(root);
  return SkipExistFile(
      "pkg/infrastructure/beego/init.go",
      {section::Header("", "beego",
                       {LibraryImport(Library::BeegoOrm), LibraryImport("_", Library::MySqlDriver),
                        section::NewImport("//_", MorvathPath(settings, "message/publisher/localMessage/beego/models")),
                        section::NewImport("//_", MorvathPath(settings, "message/receiver/localMessage/beego/models")),
                        section::SimpleImport(ProjectPath(repo, "/pkg/constant")),
                        section::NewImport("//_", ProjectPath(repo, "/pkg/infrastructure/beego/models"))}),
       Section("persistence-init-fun", kBeegoInitTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::beego
