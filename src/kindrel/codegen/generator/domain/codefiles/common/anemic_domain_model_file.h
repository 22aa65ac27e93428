// The anemic domain model of one design schema: an object holding the value
// objects, the entity with one method per command, the domain events those
// commands produce and the entity's repository trait.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "platform/base/result.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::domain::codefiles::common {

struct valueObject {
  std::string FirstUpperName;
  std::string ValueObjectDef;
};

struct updateMethodParameter {
  std::string FirstLowerName;
  // The entity's field of this name is an Option type, so the new value is
  // wrapped in Some when copied in.
  bool IsOption = false;
};

struct entityMethodData {
  std::string FirstLowerName;
  bool IsUpdate = false;
  std::string ParameterDef;
  std::vector<updateMethodParameter> UpdateMethodParameter;
};

struct domainEventData {
  std::string FirstUpperName;
  std::string ParameterDef;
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
  platform::tmpl::Value ToValue() const;
};

::quorvel::codegen::File AnemicDomainModelFile(const AnemicDomainModelData& data);

}  // namespace quorvel::kindrel::codegen::generator::domain::codefiles::common
