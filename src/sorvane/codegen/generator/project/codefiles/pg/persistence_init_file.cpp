/*
 * Builds the Go source that opens the go-pg connection when the package is loaded and keeps it in
 * the package variable DB. Its settings come from the project's constant package, which Go
 * initializes first because this one imports it, so environment overrides have already been
 * applied.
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

// The model list is generated empty, so the loop creates no table until models are entered.
// IfNotExists lets a restart pass over tables that are already there, which also means a changed
// model does not alter its table. With foreign keys on, a referenced model belongs before the one
// pointing at it. A failed creation panics and stops the program at startup.
constexpr std::string_view kPgInitTemplate = R"tmpl(var DB *pg.DB

func init() {
	DB = pg.Connect(&pg.Options{
		User:     constant.POSTGRESQL_USER,
		Password: constant.POSTGRESQL_PASSWORD,
		Database: constant.POSTGRESQL_DB_NAME,
		Addr:     fmt.Sprintf("%s:%s", constant.POSTGRESQL_HOST, constant.POSTGRESQL_PORT),
	})
	if !constant.DISABLE_SQL_GENERATE_PRINT {
		DB.AddQueryHook(hooks.SqlGeneratePrintHook{})
	}
	if !constant.DISABLE_CREATE_TABLE {
		for _, model := range []interface{}{} {
			err := DB.CreateTable(model, &orm.CreateTableOptions{
				Temp:          false,
				IfNotExists:   true,
				FKConstraints: true,
			})
			if err != nil {
				panic(err)
			}
		}
	}
}
)tmpl";

}  // namespace

core::File PersistenceInitFile(const RootExpr& root, const GoServiceSettings& settings) {
  const std::string& repo = ProjectRepository(root);
  // The alias "//_" turns the models import into a Go comment, so the generated file does not
  // depend on that package until the slashes are removed.
  return SkipExistFile("pkg/infrastructure/pg/init.go",
                       {section::Header("", "pg",
                                        {LibraryImport(Library::GoPg), LibraryImport(Library::GoPgOrm),
                                         section::SimpleImport(ProjectPath(repo, "/pkg/constant")),
                                         section::NewImport("//_", ProjectPath(repo, "/pkg/infrastructure/pg/models")),
                                         section::SimpleImport(MorvathPath(settings, "persistent/pg/hooks"))}),
                        Section("persistence-init-fun", kPgInitTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::pg
