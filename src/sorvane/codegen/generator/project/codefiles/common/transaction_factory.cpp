/*
 * Builds pkg/application/factory/transaction.go for the chosen persistence framework.
 * TransactionFactory picks one Flavour, which supplies both the import and the function body, so
 * the two cannot come from different frameworks. The generated function has the same signature in
 * both cases, so its callers do not depend on the choice.
 */
#include "sorvane/codegen/generator/project/codefiles/common/common.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// What the two persistence frameworks' factories differ in: the package of
// the transaction context (and its name when the import renames it) and the
// call that makes one.
struct Flavour {
  std::string_view package;
  // When not empty, it must equal the qualifier that body uses, as pG does in
  // pG.NewPGTransactionContext.
  std::string_view importName;
  std::string_view body;
};

constexpr Flavour kBeego{
    "transaction/beego", "",
    R"tmpl(func CreateTransactionContext(options map[string]interface{}) (application.TransactionContext, error) {
	return beego.NewBeegoTransactionContext(), nil
}
)tmpl"};

constexpr Flavour kPg{
    "transaction/pg", "pG",
    R"tmpl(func CreateTransactionContext(options map[string]interface{}) (application.TransactionContext, error) {
	return pG.NewPGTransactionContext(pg.DB), nil
}
)tmpl"};

}  // namespace

core::File TransactionFactory(const GoServiceSettings& settings, Persistence which) {
  // Every value other than Beego selects kPg, so a new Persistence enumerator would silently get
  // that one until it is handled here.
  const Flavour& f = which == Persistence::Beego ? kBeego : kPg;
  const std::string path = MorvathPath(settings, f.package);
  return SkipExistFile(
      "pkg/application/factory/transaction.go",
      {section::Header("", "factory",
                       {section::SimpleImport(MorvathPath(settings, "core/application")),
                        f.importName.empty() ? section::SimpleImport(path) : section::NewImport(f.importName, path)}),
       Section("transaction-factory-fun", f.body)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
