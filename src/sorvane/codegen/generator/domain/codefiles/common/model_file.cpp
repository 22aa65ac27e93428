/*
 * Generates the Go model struct of an entity for either beego or go-pg, chosen by the persistence
 * value. Loading builds a tagged object for the framework, flat for beego and with the top-level
 * children kept for go-pg, and renders it to struct text. The file step picks the folder, imports
 * and sections of the same framework and places that text in them. Both steps must be given the
 * same persistence, because the tags in the text fit only one framework.
 */
#include <string_view>
#include <utility>
#include <vector>

#include "codegen/golang/name_scope.h"
#include "codegen/golang/section/source_header.h"
#include "codegen/naming.h"
#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace engine = ::quorvel::dsl::engine;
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
    // For "address.city" the second round starts at 8 and adds the dot before "City". The test on
    // start also keeps the dot after an empty first segment, when out can still be empty.
    if (!out.empty() || start > 0) out += ".";
    out += core::CamelCase(segment, true, false);
    if (dot == std::string::npos) return out;
    start = dot + 1;
  }
}

// The beego ORM model flattens the schema's object once more (the entity
// data did it first in the same run, so nested names carry their prefix
// twice) and tags every flattened child with its domain path.
base::Result<expr::Object*> BeegoModel(expr::Object* object) {
  expr::Object* flat = expr::New<expr::Object>();
  if (auto st = expr::FlatObject(flat, object); !st) return st.error();
  for (expr::NamedAttributeExpr& child : *flat) {
    // Replaces the whole meta, so the json tag from the entity step does not reach the model, and
    // the orm tag can only be added afterwards.
    SetOnlyTag(child.Attribute, "domain", {"path(" + DomainPath(child.Name) + ")"});
    // Only a top-level "id" matches, since a nested one has its prefix in the flattened name.
    if (child.Name == "id") SetTag(child.Attribute, "orm", {"pk"});
  }
  return flat;
}

// The go-pg model names its table and replaces the meta of the schema's
// top-level children by their pg tags.
expr::Object* PgModel(expr::Object& object, const NamingFields& naming) {
  expr::Object* model = expr::New<expr::Object>();
  auto* tableName = expr::New<expr::AttributeExpr>(&expr::String);
  // go-pg reads the table name and alias from the tag of a field called tableName. The snake case
  // name "order_item" gives the table "order_items" with the alias "order_item".
  SetOnlyTag(tableName, "pg", {naming.SnakeCaseName + "s", "alias:" + naming.SnakeCaseName});
  model->Set("tableName", tableName);
  for (expr::NamedAttributeExpr& child : object) {
    expr::AttributeExpr* att = child.Attribute;
    if (att != nullptr) {
      // This changes the schema's own attribute and not a copy, so its json tag is gone
      // afterwards. An entity struct rendered earlier is text by then and keeps its tags.
      att->Meta = expr::New<expr::MetaExpr>();
      if (child.Name == "id") SetTag(att, "pg", {"pk"});
      // In a go-pg tag the part before the comma is the column name; leaving it empty keeps the
      // default name and adds only the array option.
      if (expr::TypeAs<expr::Array>(att->Type) != nullptr) SetTag(att, "pg", {",array"});
    }
    // A child without an attribute is still entered under its name, just without tags.
    model->Set(child.Name, att);
  }
  return model;
}

constexpr std::string_view kBeegoInitTemplate = R"tmpl(func init() {
	orm.RegisterModel(new({{ .FirstUpperName }}))
}
)tmpl";

constexpr std::string_view kBeegoModelStructTemplate = R"tmpl(
type {{ .FirstUpperName }} {{ .Def }}
)tmpl";

// The returned name must equal the one the beego repository passes to QueryTable. It is built from
// the lower name, not from the snake case name that the go-pg table uses.
constexpr std::string_view kBeegoTableNameTemplate = R"tmpl(
func ({{ .FirstLowerName }} *{{ .FirstUpperName }}) TableName() string {
	return "{{ .FirstLowerName }}s"
}
)tmpl";

// Starts without an empty line, unlike the beego struct, because it directly follows the header
// and not another section.
constexpr std::string_view kPgModelStructTemplate = R"tmpl(type {{ .FirstUpperName }} {{ .Def }}
)tmpl";

}  // namespace

base::Status ModelData::LoadFrom(const expr::CustomType* schema, Persistence persistence) {
  naming.LoadFrom(schema->Name());
  auto object = SchemaObject(schema);
  if (!object) return object.error();
  expr::Object* model = nullptr;
  if (persistence == Persistence::Beego) {
    auto flat = BeegoModel(*object);
    if (!flat) return flat.error();
    model = *flat;
  } else {
    // Each value other than Beego takes this branch, and ModelFile makes the same choice.
    model = PgModel(**object, naming);
  }
  golang::NameScope scope = golang::NewNameScope();
  // A fresh scope keeps names taken while rendering other types from affecting this struct.
  Def = scope.GoTypeDef(expr::New<expr::AttributeExpr>(model), false, true);
  return {};
}

core::File ModelFile(const ModelData& data, Persistence persistence) {
  // What differs between the frameworks is held as data, so one path through the function serves
  // both. The views point to string constants, which outlive the static tables.
  struct Flavour {
    std::string_view folder;
    bool ormImport;
    std::vector<std::pair<std::string_view, std::string_view>> sections;
  };
  static const Flavour kBeego{"beego",
                              true,
                              {{"init-func", kBeegoInitTemplate},
                               {"model-struct", kBeegoModelStructTemplate},
                               {"table-name-func", kBeegoTableNameTemplate}}};
  static const Flavour kPg{"pg", false, {{"model-struct", kPgModelStructTemplate}}};
  const Flavour& f = persistence == Persistence::Beego ? kBeego : kPg;
  tmpl::Value v = tmpl::ValueOf(data);
  // The fields may be time.Time, which needs its import.
  std::vector<section::ImportSpec> imports;
  // Only the beego sections refer to orm, in the init function that registers the model.
  if (f.ormImport) imports.push_back(LibraryImport(Library::BeegoOrm));
  if (UsesTime(data.Def)) imports.push_back(section::SimpleImport("time"));
  std::vector<core::SectionTemplate> sections = {section::Header("", "models", imports)};
  // The sections are written in table order, after the header that has to open the Go file.
  for (const auto& [name, text] : f.sections) sections.push_back(Section(std::string(name), text, v));
  return SkipExistFile("pkg/infrastructure/" + std::string(f.folder) + "/models/" + data.naming.SnakeCaseName + ".go",
                       std::move(sections));
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::common
