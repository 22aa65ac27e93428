/*
 * Builds the Go source that holds the PostgreSQL connection settings and two switches as package
 * variables. The variables start from defaults, and an init function then overrides them from
 * environment variables of the same names, so a deployment can change them without a rebuild.
 */
#include "sorvane/codegen/generator/project/codefiles/pg/pg.h"

#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::pg {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// These must stay var, not const, because init assigns to them. The database name has no quotes
// here since the value arrives as a complete Go literal.
constexpr std::string_view kPgVarTemplate = R"tmpl(var POSTGRESQL_DB_NAME = {{.dbNameLiteral}}
var POSTGRESQL_USER = "postgres"
var POSTGRESQL_PASSWORD = ""
var POSTGRESQL_HOST = "127.0.0.1"
var POSTGRESQL_PORT = "32432"
var DISABLE_CREATE_TABLE = false
var DISABLE_SQL_GENERATE_PRINT = false
)tmpl";

// Go sets package variables before it runs init, so the defaults are in place when the overrides
// come. An empty variable counts as unset and keeps the default. The two DISABLE switches test
// only for non-empty text: "false" or "0" also turns them on.
constexpr std::string_view kPgConstInitTemplate = R"tmpl(
func init() {
	if os.Getenv("POSTGRESQL_DB_NAME") != "" {
		POSTGRESQL_DB_NAME = os.Getenv("POSTGRESQL_DB_NAME")
	}
	if os.Getenv("POSTGRESQL_USER") != "" {
		POSTGRESQL_USER = os.Getenv("POSTGRESQL_USER")
	}
	if os.Getenv("POSTGRESQL_PASSWORD") != "" {
		POSTGRESQL_PASSWORD = os.Getenv("POSTGRESQL_PASSWORD")
	}
	if os.Getenv("POSTGRESQL_HOST") != "" {
		POSTGRESQL_HOST = os.Getenv("POSTGRESQL_HOST")
	}
	if os.Getenv("POSTGRESQL_PORT") != "" {
		POSTGRESQL_PORT = os.Getenv("POSTGRESQL_PORT")
	}
	if os.Getenv("DISABLE_CREATE_TABLE") != "" {
		DISABLE_CREATE_TABLE = true
	}
	if os.Getenv("DISABLE_SQL_GENERATE_PRINT") != "" {
		DISABLE_SQL_GENERATE_PRINT = true
	}
}
)tmpl";

}  // namespace

core::File PersistenceConstantFile(const PersistenceConstantData& data) {
  // The name is passed both raw and as a literal; a project "shop" gives var POSTGRESQL_DB_NAME =
  // "shop".
  tmpl::Value values = DataMap({{"ProjectFirstUpperName", data.ProjectFirstUpperName},
                                {"dbNameLiteral", GoStringLiteral(data.ProjectFirstUpperName)}});
  return SkipExistFile("pkg/constant/postgresql.go",
                       {section::Header("", "constant", {section::SimpleImport("os")}),
                        Section("persistence-constant-var", kPgVarTemplate, values),
                        Section("persistence-constant-init-fun", kPgConstInitTemplate, values)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::pg
