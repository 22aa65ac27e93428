// The anemic domain model of one design schema: an object holding the value
// objects, the entity with one method per command, the domain events those
// commands produce and the entity's repository trait.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::domain::codefiles::common {

struct valueObject {
  std::string FirstUpperName;
  std::string ValueObjectDef;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.valueObject",
      platform::tmpl::Field("FirstUpperName", &valueObject::FirstUpperName),
      platform::tmpl::Field("ValueObjectDef", &valueObject::ValueObjectDef));
};

struct updateMethodParameter {
  std::string FirstLowerName;
  // The parameter is an Option type: the entity's field changes only when
  // it holds a value.
  bool IsOption = false;
  // The new value of the entity's field of this name, made from the
  // parameter's value (wrapped in Some where the field is an Option).
  std::string Value;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.updateMethodParameter",
      platform::tmpl::Field("FirstLowerName", &updateMethodParameter::FirstLowerName),
      platform::tmpl::Field("IsOption", &updateMethodParameter::IsOption),
      platform::tmpl::Field("Value", &updateMethodParameter::Value));
};

struct entityMethodData {
  std::string FirstLowerName;
  bool IsUpdate = false;
  std::string ParameterDef;
  std::vector<updateMethodParameter> UpdateMethodParameter;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.entityMethodData",
      platform::tmpl::Field("FirstLowerName", &entityMethodData::FirstLowerName),
      platform::tmpl::Field("IsUpdate", &entityMethodData::IsUpdate),
      platform::tmpl::Field("ParameterDef", &entityMethodData::ParameterDef),
      platform::tmpl::Field("UpdateMethodParameter", &entityMethodData::UpdateMethodParameter));
};

struct domainEventData {
  std::string FirstUpperName;
  std::string ParameterDef;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.domainEventData",
      platform::tmpl::Field("FirstUpperName", &domainEventData::FirstUpperName),
      platform::tmpl::Field("ParameterDef", &domainEventData::ParameterDef));
};

struct AnemicDomainModelData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string EntityDef;
  std::string PackName;
  std::string RelativePath;
  std::vector<valueObject> ValueObjects;
  std::vector<entityMethodData> EntityMethodDatas;
  std::vector<domainEventData> DomainEventDatas;

  platform::base::Status LoadFrom(dsl::expr::CustomType* schema, dsl::expr::ServiceExpr* service, dsl::expr::ProjectExpr* project,
                        const std::string& subProjectName, const std::string& parentPath);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.AnemicDomainModelData",
      platform::tmpl::Field("FirstUpperName", &AnemicDomainModelData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &AnemicDomainModelData::FirstLowerName),
      platform::tmpl::Field("EntityDef", &AnemicDomainModelData::EntityDef),
      platform::tmpl::Field("PackName", &AnemicDomainModelData::PackName),
      platform::tmpl::Field("RelativePath", &AnemicDomainModelData::RelativePath),
      platform::tmpl::Field("ValueObjects", &AnemicDomainModelData::ValueObjects),
      platform::tmpl::Field("EntityMethodDatas", &AnemicDomainModelData::EntityMethodDatas),
      platform::tmpl::Field("DomainEventDatas", &AnemicDomainModelData::DomainEventDatas));
};

::quorvel::codegen::File AnemicDomainModelFile(const AnemicDomainModelData& data);

}  // namespace quorvel::kindrel::codegen::generator::domain::codefiles::common
