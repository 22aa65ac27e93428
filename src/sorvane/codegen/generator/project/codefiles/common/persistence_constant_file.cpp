/*
 * Builds pkg/constant/mysql.go, the MySQL connection settings of the service. One section declares
 * the variables with development defaults, and the other lets an environment variable of the same
 * name replace each of them.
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

// The port is text like the other settings, not a number.
constexpr std::string_view kMysqlVarTemplate = R"tmpl(var MYSQL_DB_NAME = {{.dbNameLiteral}}
var MYSQL_USER = "root"
var MYSQL_PASSWORD = ""
var MYSQL_HOST = ""
var MYSQL_PORT = "3306"
var MYSQL_CHARSET = "utf8"
)tmpl";

// Each name appears four times in its block, as test, target and source, and must also match the
// declaration above; a new setting needs both a var line and a block here.
constexpr std::string_view kMysqlInitTemplate = R"tmpl(
func init() {
	if os.Getenv("MYSQL_DB_NAME") != "" {
		MYSQL_DB_NAME = os.Getenv("MYSQL_DB_NAME")
	}
	if os.Getenv("MYSQL_USER") != "" {
		MYSQL_USER = os.Getenv("MYSQL_USER")
	}
	if os.Getenv("MYSQL_PASSWORD") != "" {
		MYSQL_PASSWORD = os.Getenv("MYSQL_PASSWORD")
	}
	if os.Getenv("MYSQL_HOST") != "" {
		MYSQL_HOST = os.Getenv("MYSQL_HOST")
	}
	if os.Getenv("MYSQL_PORT") != "" {
		MYSQL_PORT = os.Getenv("MYSQL_PORT")
	}
	if os.Getenv("MYSQL_CHARSET") != "" {
		MYSQL_CHARSET = os.Getenv("MYSQL_CHARSET")
	}
}
)tmpl";

}  // namespace

// The suffix is added before quoting so that it lands inside the Go literal: "shop" gives
// "shop_dev".
core::File PersistenceConstantFile(const RootExpr& root) {
  const std::string& name = ProjectName(root);
  return SkipExistFile("pkg/constant/mysql.go",
                       {section::Header("", "constant", {section::SimpleImport("os")}),
                        Section("persistence-constant-var", kMysqlVarTemplate,
                                DataMap({{"name", name}, {"dbNameLiteral", GoStringLiteral(name + "_dev")}})),
                        Section("persistence-constant-init-fun", kMysqlInitTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
