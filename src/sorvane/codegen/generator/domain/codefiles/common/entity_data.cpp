#include "codegen/golang/name_scope.h"
#include "codegen/naming.h"
#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace golang = ::quorvel::codegen::golang;

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Every top-level child carries only its json tag, so no tag that another
// file of the same run set carries over into the domain struct.
void SetJsonTags(expr::Object* object) {
  for (expr::NamedAttributeExpr& child : *object) {
    SetOnlyTag(child.Attribute, "json", {core::CamelCase(child.Name, false, false)});
  }
}

// The Go struct of the schema's attribute in a fresh naming scope.
std::string StructDef(const expr::CustomType* schema) {
  golang::NameScope scope = golang::NewNameScope();
  return scope.GoTypeDef(schema->Attribute(), false, true);
}

// Whether word appears in text as a whole identifier.
bool MentionsIdentifier(const std::string& text, const std::string& word) {
  auto identChar = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    bool before = at > 0 && identChar(text[at - 1]);
    bool after = at + word.size() < text.size() && identChar(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

}  // namespace

base::Status EntityData::LoadFrom(const expr::CustomType* schema) {
  naming.LoadFrom(schema->Name());
  Description = schema->Attribute() ? schema->Attribute()->Description : std::string();
  auto object = SchemaObject(schema);
  if (!object) return object.error();
  SetJsonTags(*object);
  identity = IdentityField::Of(*object);

  expr::Object* flat = expr::New<expr::Object>();
  if (auto st = expr::FlatObject(flat, *object); !st) return st;
  UpdateFields.clear();
  for (const expr::NamedAttributeExpr& child : *flat) {
    std::vector<std::string> segments = Split(child.Name, '.');
    updateField f;
    f.FieldFirstLowerName = segments.back();
    for (size_t i = 0; i < segments.size(); ++i) {
      if (i) f.FieldName += ".";
      f.FieldName += core::CamelCase(segments[i], true, false);
    }
    // The value is asserted to the field's Go type: the design type names
    // ("boolean", "datetime", ...) are not Go types.
    f.FileType = GoFieldType(child.Attribute);
    f.FieldVarName = LocalName(f.FieldFirstLowerName);
    // Neither the receiver nor a type the assertion names may be hidden by
    // the local variable.
    while (f.FieldVarName == naming.FirstLowerName || MentionsIdentifier(f.FileType, f.FieldVarName)) {
      f.FieldVarName += "_";
    }
    UpdateFields.push_back(std::move(f));
  }
  Def = StructDef(schema);
  return {};
}

// The update data are keyed by the records' json names, the form every
// file writes for one field name.
std::string updateField::FieldKey() const {
  return settings::GoStringLiteral(core::CamelCase(FieldFirstLowerName, false, false));
}

bool EntityData::UsesTime() const {
  if (common::UsesTime(Def)) return true;
  for (const updateField& f : UpdateFields) {
    if (common::UsesTime(f.FileType)) return true;
  }
  return false;
}

base::Status ValueObjectData::LoadFrom(const expr::CustomType* schema) {
  naming.LoadFrom(schema->Name());
  Description = schema->Attribute() ? schema->Attribute()->Description : std::string();
  auto object = SchemaObject(schema);
  if (!object) return object.error();
  SetJsonTags(*object);
  Def = StructDef(schema);
  return {};
}

void DomainServiceData::LoadFrom(std::string_view name, std::string_view parentPath) {
  ParentPath = std::string(parentPath);
  naming.LoadFrom(name);
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::common
