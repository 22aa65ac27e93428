// The application service file: one Go method per design method of a
// service, each following the pattern its name selects.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::service::codefiles::common {

// One field a creation sets in the new domain value, and the expression it
// is set from.
struct createField {
  std::string FirstUpperName;
  std::string Value;

  static constexpr auto kTemplateFields =
      platform::tmpl::MapFields(platform::tmpl::Field("FirstUpperName", &createField::FirstUpperName),
                                platform::tmpl::Field("Value", &createField::Value));
};

// One design method m of type t as the service file names it.
struct methodData {
  std::string MethodFirstLowerName;      // m as written
  std::string MethodFirstUpperName;      // CamelCase(m)
  std::string MethodTypeFirstUpperName;  // CamelCase(t)
  std::string ParameterDef;              // mT *t.MT
  std::string ReturnDef;                 // "interface{}, error"
  std::string Description;
  bool IsCreate = false;
  bool IsUpdate = false;
  bool IsRemove = false;
  bool IsGet = false;
  bool IsList = false;
  // The payload's direct children that a new domain value is filled from.
  std::vector<std::string> CreateFieldFirstUpperNames;
  // The same fields with their values: the command's field of the same
  // name, or for a child of a schema type a value of that domain type (named
  // through domainQualifier) rebuilt from the command's flattened fields.
  std::vector<createField> CreateFields;

  void LoadFrom(const ::quorvel::dsl::expr::MethodExpr& method, const std::string& serviceFirstUpperName,
                const std::string& domainQualifier);

  // What the template cannot compute: the parameter's name as the signature
  // declares it, and which steps the selected pattern shares.
  std::string ParameterName() const;
  bool FindsOne() const;
  bool UsesRepository() const;

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("MethodFirstLowerName", &methodData::MethodFirstLowerName),
      platform::tmpl::Field("MethodFirstUpperName", &methodData::MethodFirstUpperName),
      platform::tmpl::Field("MethodTypeFirstUpperName", &methodData::MethodTypeFirstUpperName),
      platform::tmpl::Field("ParameterDef", &methodData::ParameterDef),
      platform::tmpl::Field("ReturnDef", &methodData::ReturnDef),
      platform::tmpl::Field("Description", &methodData::Description),
      platform::tmpl::Field("IsCreate", &methodData::IsCreate),
      platform::tmpl::Field("IsUpdate", &methodData::IsUpdate),
      platform::tmpl::Field("IsRemove", &methodData::IsRemove),
      platform::tmpl::Field("IsGet", &methodData::IsGet),
      platform::tmpl::Field("IsList", &methodData::IsList),
      platform::tmpl::Field("CreateFields", &methodData::CreateFields),
      platform::tmpl::Field("ParameterName", &methodData::ParameterName),
      platform::tmpl::Field("FindsOne", &methodData::FindsOne),
      platform::tmpl::Field("UsesRepository", &methodData::UsesRepository));
};

struct ServiceData {
  std::string ParentModuleName;
  std::string SnakeCaseName;
  std::string ProjectRepository;
  std::string FirstLowerName;  // as written
  std::string FirstUpperName;
  std::string Description;
  std::vector<methodData> MethodDatas;

  void LoadFrom(const ::quorvel::dsl::expr::ServiceExpr& service, const ::quorvel::dsl::expr::ProjectExpr* project,
                const std::string& parentModuleName);
  platform::tmpl::Value ToValue() const;
  // The package name the domain types are named through: the last folder
  // of the parent module, in the Go form of a package name.
  std::string DomainQualifier() const;
};

// "pkg/application/<P>/service/<snake>.go", skipped when it exists.
::quorvel::codegen::File ServiceFile(const ServiceData& data, const settings::GoServiceSettings& settings);

}  // namespace quorvel::sorvane::codegen::generator::service::codefiles::common
