/*
 * Turns a schema into the Go struct that go-pg maps to a table. LoadFrom builds a second object
 * with a tableName field followed by the schema's attributes, tags them for go-pg and renders the
 * whole as Def; ModelFile then puts that text after the type name. A schema that is no object type
 * stops LoadFrom with an error before Def is set.
 */
#include "codegen/golang/name_scope.h"
#include "codegen/golang/section/source_header.h"
#include "dsl/expr/arena.h"
#include "sorvane/codegen/generator/domain/codefiles/pg/pg.h"
#include "sorvane/codegen/settings/file_helpers.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace engine = ::quorvel::dsl::engine;
namespace golang = ::quorvel::codegen::golang;
namespace section = ::quorvel::codegen::golang::section;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

constexpr std::string_view kModelStructTemplate = R"tmpl(type {{ .FirstUpperName }} {{ .Def }}
)tmpl";

}  // namespace

base::Status ModelData::LoadFrom(const expr::CustomType* schema) {
  naming.LoadFrom(schema->Name());
  auto object = common::SchemaObject(schema);
  if (!object) return object.error();
  expr::Object* model = expr::New<expr::Object>();
  auto* tableName = expr::New<expr::AttributeExpr>(&expr::String);
  // An item schema gets table items and alias item. The repository's SQL builds the same two names
  // itself, so change both places together.
  common::SetOnlyTag(tableName, "pg", {naming.SnakeCaseName + "s", "alias:" + naming.SnakeCaseName});
  model->Set("tableName", tableName);
  for (expr::NamedAttributeExpr& child : **object) {
    expr::AttributeExpr* att = child.Attribute;
    if (att != nullptr) {
      // Drops the tags the design gave the attribute. This edits the attribute the schema points
      // at, not a copy.
      att->Meta = expr::New<expr::MetaExpr>();
      if (child.Name == "id") common::SetTag(att, "pg", {"pk"});
      // The leading comma leaves the column name empty, so go-pg derives it from the field.
      if (att->Type != nullptr && att->Type->Kind() == engine::ArrayKind) common::SetTag(att, "pg", {",array"});
    }
    model->Set(child.Name, att);
  }
  golang::NameScope scope = golang::NewNameScope();
  Def = scope.GoTypeDef(expr::New<expr::AttributeExpr>(model), false, true);
  return {};
}

core::File ModelFile(const ModelData& data) {
  // The fields may be time.Time, which needs the one import.
  std::vector<section::ImportSpec> imports;
  // Go rejects an unused import, so it is added only when Def mentions the package.
  if (common::UsesTime(data.Def)) imports.push_back(section::SimpleImport("time"));
  return SkipExistFile("pkg/infrastructure/pg/models/" + data.naming.SnakeCaseName + ".go",
                       {section::Header("", "models", imports),
                        Section("model-struct", kModelStructTemplate, tmpl::ValueOf(data))});
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg
