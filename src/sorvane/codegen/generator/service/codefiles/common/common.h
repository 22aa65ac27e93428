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
  // The command fields that a new domain value is filled from.
  std::vector<std::string> CreateFieldFirstUpperNames;

  void LoadFrom(const ::quorvel::dsl::expr::MethodExpr& method, const std::string& serviceFirstUpperName);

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
      platform::tmpl::Field("CreateFieldFirstUpperNames", &methodData::CreateFieldFirstUpperNames),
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
};

// "pkg/application/<P>/service/<snake>.go", skipped when it exists.
::quorvel::codegen::File ServiceFile(const ServiceData& data, const settings::GoServiceSettings& settings);

}  // namespace quorvel::sorvane::codegen::generator::service::codefiles::common
