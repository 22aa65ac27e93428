/*
 * Builds the Go factory function that hands the application layer a transaction context over the
 * shared go-pg connection. The result depends on the settings alone, which supply the import
 * paths; the design root plays no part.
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

// The function reads pg.DB at each call, ignores its options and returns a nil error.
constexpr std::string_view kPgTransactionTemplate = R"tmpl(func CreateTransactionContext(options map[string]interface{}) (application.TransactionContext, error) {
	return pG.NewPGTransactionContext(pg.DB), nil
}
)tmpl";

}  // namespace

core::File TransactionFactory(const RootExpr& root, const GoServiceSettings& settings) {
  (void)root;
  // The alias pG keeps the library's transaction package apart from the pg that owns DB; Go names
  // are case-sensitive, so both can appear in one file.
  return SkipExistFile("pkg/application/factory/transaction.go",
                       {section::Header("", "factory",
                                        {section::SimpleImport(MorvathPath(settings, "core/application")),
                                         section::NewImport("pG", MorvathPath(settings, "transaction/pg"))}),
                        Section("transaction-factory-fun", kPgTransactionTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::pg
