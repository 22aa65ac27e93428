/*
 * Turns a model's flattened fields into the form shared by the read model's files. ModelFieldsOf
 * pairs each field's Scala type with its column type, and ValueObjectImports flattens the same
 * model again to decide whether the domain import is needed.
 */
#include "codegen/policy/policy.h"
#include "codegen/scala/section/source_header.h"
#include "dsl/engine/engine.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace scala = ::quorvel::codegen::scala;

base::Result<std::vector<ModelField>> ModelFieldsOf(expr::CustomType* schema) {
  auto flat = fields::FlatModelFields(schema);
  if (!flat) return flat.error();
  std::vector<ModelField> out;
  for (const fields::Field& f : *flat) {
    // The attribute's kind decides, since the Scala type of a datetime is plain text like that of
    // other fields.
    const bool datetime = f.Attribute != nullptr && f.Attribute->Type != nullptr &&
                          f.Attribute->Type->Kind() == dsl::engine::TimeKind;
    std::string column = f.Type;
    // Optionality survives the change: a datetime of type Option[String] gets the column type
    // Option[LocalDateTime].
    if (datetime) column = fields::IsOptionType(f.Type) ? "Option[LocalDateTime]" : "LocalDateTime";
    out.push_back({f.Name, f.Type, column, datetime, f.Attribute});
  }
  return out;
}

base::Result<std::vector<std::string>> ValueObjectImports(expr::CustomType* schema, expr::ProjectExpr* projectExpr,
                                                          const std::string& subProjectName) {
  auto flat = fields::FlatModelFields(schema);
  if (!flat) return flat.error();
  // No value object among the fields is a normal case and gives an empty list, not an error.
  if (!fields::NamesDesignType(*flat)) return std::vector<std::string>{};
  auto domain = layout::DomainImport(projectExpr->Name, subProjectName, layout::FirstUpper(schema->Name()));
  if (!domain) return domain.error();
  return std::vector<std::string>{*domain};
}

std::string PatternName(const std::string& name) { return ::quorvel::codegen::policy::ScalaBinder(name); }

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common
