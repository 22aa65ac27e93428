/*
 * Builds the beego ORM model of an entity as a Go source file. Loading turns the schema's object
 * into one flat struct whose fields carry tags with their domain paths, and keeps the struct as
 * text in Def. The file step then only renders that text between the model registration and the
 * table name method, so the record has to be loaded before the file is asked for.
 */
#include "codegen/golang/name_scope.h"
#include "codegen/golang/section/source_header.h"
#include "codegen/naming.h"
#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "sorvane/codegen/generator/domain/codefiles/beego/beego.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::beego {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace golang = ::quorvel::codegen::golang;
namespace section = ::quorvel::codegen::golang::section;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// "address.address.city" -> "Address.Address.City".
std::string DomainPath(const std::string& flatName) {
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t dot = flatName.find('.', start);
    std::string segment = flatName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The test on start keeps the separator when the first segment is empty: out may still be
    // empty then, but a dot has already been passed.
    if (!out.empty() || start > 0) out += ".";
    out += core::CamelCase(segment, true, false);
    if (dot == std::string::npos) return out;
    start = dot + 1;
  }
}

constexpr std::string_view kInitTemplate = R"tmpl(func init() {
	orm.RegisterModel(new({{ .FirstUpperName }}))
}
)tmpl";

constexpr std::string_view kModelStructTemplate = R"tmpl(
type {{ .FirstUpperName }} {{ .Def }}
)tmpl";

// The repository template queries the table by the same expression, the lower name plus "s"
// ("orders" for "order"), so both have to change together.
constexpr std::string_view kTableNameTemplate = R"tmpl(
func ({{ .FirstLowerName }} *{{ .FirstUpperName }}) TableName() string {
	return "{{ .FirstLowerName }}s"
}
)tmpl";

}  // namespace

base::Status ModelData::LoadFrom(const expr::CustomType* schema) {
  naming.LoadFrom(schema->Name());
  auto object = common::SchemaObject(schema);
  if (!object) return object.error();
  expr::Object* flat = expr::New<expr::Object>();
  // Flattening can fail, and then Def is left as it was while naming is already set.
  if (auto st = expr::FlatObject(flat, *object); !st) return st;
  for (expr::NamedAttributeExpr& child : *flat) {
    // This has to come before the orm tag, since it replaces the whole meta and would drop a tag
    // set earlier.
    common::SetOnlyTag(child.Attribute, "domain", {"path(" + DomainPath(child.Name) + ")"});
    // The whole flattened name is compared, so "id" becomes the primary key but "address.id" does
    // not.
    if (child.Name == "id") common::SetTag(child.Attribute, "orm", {"pk"});
  }
  golang::NameScope scope = golang::NewNameScope();
  Def = scope.GoTypeDef(expr::New<expr::AttributeExpr>(flat), false, true);
  return {};
}

core::File ModelFile(const ModelData& data) {
  tmpl::Value v = tmpl::ValueOf(data);
  // The flattened fields may be time.Time, which needs its import.
  std::vector<section::ImportSpec> imports = {LibraryImport(Library::BeegoOrm)};
  // The test reads the rendered struct text, so a time field brought up from a nested object
  // counts too.
  if (common::UsesTime(data.Def)) imports.push_back(section::SimpleImport("time"));
  return SkipExistFile("pkg/infrastructure/beego/models/" + data.naming.SnakeCaseName + ".go",
                       {section::Header("", "models", imports),
                        Section("init-func", kInitTemplate, v), Section("model-struct", kModelStructTemplate, v),
                        Section("table-name-func", kTableNameTemplate, v)});
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::beego
