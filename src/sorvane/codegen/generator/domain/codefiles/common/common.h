// The domain layer of one design element: the entity (struct, repository
// interface, identity and update methods), the value object and the domain
// service interface, with the naming and Go type helpers that the
// persistence files share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/schema.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::common {

using ::quorvel::sorvane::codegen::settings::GoServiceSettings;
using ::quorvel::sorvane::codegen::settings::Persistence;

// The three forms of one design name n every data record carries.
struct NamingFields {
  std::string SnakeCaseName;   // SnakeCase(n)
  std::string FirstLowerName;  // n exactly as written where it is a Go identifier, else its Go form
  std::string FirstUpperName;  // CamelCase(n), first letter upper

  void LoadFrom(std::string_view name);

  // The three fields, which the records that embed a naming pass on.
  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("SnakeCaseName", &NamingFields::SnakeCaseName),
      platform::tmpl::Field("FirstLowerName", &NamingFields::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &NamingFields::FirstUpperName));
};

// How generated code tests and sets the Go field Id of a struct built from
// a schema. Repositories and Identify were written for int64 identities;
// for another field type the same meaning needs another expression, or the
// source would not compile.
struct IdentityField {
  std::string GoType = "int64";   // the field's Go type
  std::string ZeroTest = " == 0"; // appended to the field: true for an unset identity
  // An expression of the field's type from the int64 variable id.
  std::string FromInt64 = "id";

  // From the top-level child whose Go field name is Id; the int64 defaults
  // when the object has none.
  static IdentityField Of(dsl::expr::Object* object);
};

// The object of a schema's attribute; an error result for a schema whose
// attribute is not an object.
platform::base::Result<dsl::expr::Object*> SchemaObject(const dsl::expr::CustomType* schema);

// The Go type of a struct field holding the attribute, as the struct
// definitions of this generator write it.
std::string GoFieldType(dsl::expr::AttributeExpr* att);

// name when it can be a Go local variable, else a Go identifier made from
// it (a keyword gets "_" appended).
std::string LocalName(std::string_view name);

// The Go package of the domain files under the parent path: its last
// segment (in a Go form where it is no identifier), or "domain" without one.
std::string DomainPackage(std::string_view parentPath);

// Replaces the attribute's meta by one that holds only the given tag.
void SetOnlyTag(dsl::expr::AttributeExpr* att, const std::string& tag, std::vector<std::string> values);
// Adds (or replaces) one tag in the attribute's meta.
void SetTag(dsl::expr::AttributeExpr* att, const std::string& tag, std::vector<std::string> values);

// A factory function's file: appended to (never skipped for existing), but
// left alone when the file already defines a function of that name.
::quorvel::codegen::File AppendedFunctionFile(std::string relativePath, std::string funcName, ::quorvel::codegen::SectionTemplate section);

// Whether the Go source at path declares a function (no receiver) named
// name. A file that is missing or has no package clause declares nothing.
bool DefinesFunction(const std::string& path, std::string_view name);

// Whether Go source text refers to the time package.
bool UsesTime(std::string_view goText);

struct updateField {
  std::string FieldFirstLowerName;  // map key: the last segment of the flattened name
  std::string FieldVarName;         // the local variable bound to the value
  std::string FieldName;            // dotted field path on the entity
  std::string FileType;             // the Go type asserted on the map value

  // The map key as a Go string literal: the field's json name.
  std::string FieldKey() const;

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("FieldFirstLowerName", &updateField::FieldFirstLowerName),
      platform::tmpl::Field("FieldKey", &updateField::FieldKey),
      platform::tmpl::Field("FieldVarName", &updateField::FieldVarName),
      platform::tmpl::Field("FieldName", &updateField::FieldName),
      platform::tmpl::Field("FileType", &updateField::FileType));
};

struct EntityData {
  NamingFields naming;
  std::string Description;
  std::string Def;
  std::vector<updateField> UpdateFields;
  IdentityField identity;

  // Writes the json tags into the schema's top-level children and flattens
  // the schema's object (renaming nested schema children in place).
  platform::base::Status LoadFrom(const dsl::expr::CustomType* schema);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Embed(&EntityData::naming),
      platform::tmpl::Field("Description", &EntityData::Description),
      platform::tmpl::Field("Def", &EntityData::Def),
      platform::tmpl::Field("UpdateFields", &EntityData::UpdateFields),
      platform::tmpl::Field("IdZeroTest", &EntityData::identity, &IdentityField::ZeroTest));
  // Whether the struct or an update assertion names time.Time.
  bool UsesTime() const;
};

struct ValueObjectData {
  NamingFields naming;
  std::string Description;
  std::string Def;

  platform::base::Status LoadFrom(const dsl::expr::CustomType* schema);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Embed(&ValueObjectData::naming),
      platform::tmpl::Field("Description", &ValueObjectData::Description),
      platform::tmpl::Field("Def", &ValueObjectData::Def));
};

struct DomainServiceData {
  std::string ParentPath;
  NamingFields naming;

  void LoadFrom(std::string_view name, std::string_view parentPath);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("ParentPath", &DomainServiceData::ParentPath),
      platform::tmpl::Field("SnakeCaseName", &DomainServiceData::naming, &NamingFields::SnakeCaseName),
      platform::tmpl::Field("FirstUpperName", &DomainServiceData::naming, &NamingFields::FirstUpperName));
};

// The ORM model of an entity for its persistence framework.
struct ModelData {
  NamingFields naming;
  std::string Def;

  // beego: flattens the schema's object once more (the entity data did it
  // first in the same run, so nested names carry their prefix twice) and
  // tags every flattened child with its domain path. pg: names the table and
  // replaces the meta of the schema's top-level children by their pg tags.
  platform::base::Status LoadFrom(const dsl::expr::CustomType* schema, Persistence persistence);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(platform::tmpl::Embed(&ModelData::naming),
                                                                    platform::tmpl::Field("Def", &ModelData::Def));
};

// "pkg/domain/[P/]s.go".
::quorvel::codegen::File EntityFile(const EntityData& data, std::string_view parentPath, const GoServiceSettings& settings);
::quorvel::codegen::File ValueObjectFile(const ValueObjectData& data, std::string_view parentPath,
                           const GoServiceSettings& settings);
// "pkg/domain/[P/]service/s.go".
::quorvel::codegen::File DomainServiceFile(const DomainServiceData& data);
// "pkg/infrastructure/beego/models/s.go" or "pkg/infrastructure/pg/models/s.go".
::quorvel::codegen::File ModelFile(const ModelData& data, Persistence persistence);

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::common
