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

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

struct valueObject {
  std::string FirstUpperName;
  std::string ValueObjectDef;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.valueObject",
      tmpl::Field("FirstUpperName", &valueObject::FirstUpperName),
      tmpl::Field("ValueObjectDef", &valueObject::ValueObjectDef));
};

struct updateMethodParameter {
  std::string FirstLowerName;
  // The entity's field of this name is an Option type, so the new value is
  // wrapped in Some when copied in.
  bool IsOption = false;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.updateMethodParameter",
      tmpl::Field("FirstLowerName", &updateMethodParameter::FirstLowerName),
      tmpl::Field("IsOption", &updateMethodParameter::IsOption));
};

struct entityMethodData {
  std::string FirstLowerName;
  bool IsUpdate = false;
  std::string ParameterDef;
  std::vector<updateMethodParameter> UpdateMethodParameter;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.entityMethodData",
      tmpl::Field("FirstLowerName", &entityMethodData::FirstLowerName),
      tmpl::Field("IsUpdate", &entityMethodData::IsUpdate),
      tmpl::Field("ParameterDef", &entityMethodData::ParameterDef),
      tmpl::Field("UpdateMethodParameter", &entityMethodData::UpdateMethodParameter));
};

struct domainEventData {
  std::string FirstUpperName;
  std::string ParameterDef;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.domainEventData",
      tmpl::Field("FirstUpperName", &domainEventData::FirstUpperName),
      tmpl::Field("ParameterDef", &domainEventData::ParameterDef));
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

  base::Status LoadFrom(expr::CustomType* schema, expr::ServiceExpr* service, expr::ProjectExpr* project,
                        const std::string& subProjectName, const std::string& parentPath);

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.AnemicDomainModelData",
      tmpl::Field("FirstUpperName", &AnemicDomainModelData::FirstUpperName),
      tmpl::Field("FirstLowerName", &AnemicDomainModelData::FirstLowerName),
      tmpl::Field("EntityDef", &AnemicDomainModelData::EntityDef),
      tmpl::Field("PackName", &AnemicDomainModelData::PackName),
      tmpl::Field("RelativePath", &AnemicDomainModelData::RelativePath),
      tmpl::Field("ValueObjects", &AnemicDomainModelData::ValueObjects),
      tmpl::Field("EntityMethodDatas", &AnemicDomainModelData::EntityMethodDatas),
      tmpl::Field("DomainEventDatas", &AnemicDomainModelData::DomainEventDatas));
};

::quorvel::codegen::File AnemicDomainModelFile(const AnemicDomainModelData& data);

}  // namespace quorvel::kindrel::codegen::generator::domain::codefiles::common
