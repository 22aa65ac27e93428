// The actor behaviour files of one design service: the event-sourced entity
// behaviour, the proxy service behaviour with its single-service behaviours,
// and the shard repository behaviour with its repository-backed behaviours.
// Each file has a ...Data record filled by LoadFrom and a ...File builder.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "platform/base/result.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

using ::quorvel::codegen::File;

struct parameterDef {
  std::string FirstLowerName;
  std::string TypeFirstUpperName;
};

struct messageProtocolData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string SnakeCaseName;
  std::string ProtocolTypeFirstUpperName;
  bool IsCreate = false;
  bool IsUpdate = false;
  bool IsRemove = false;
  bool IsGet = false;
  bool IsCommand = false;
  std::vector<parameterDef> ParameterDefs;
};

struct DomainEntityBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string SnakeCaseName;
  std::string PackName;
  std::string RelativePath;
  std::string EntityDescription;
  std::vector<messageProtocolData> MessageProtocolDatas;

  platform::base::Status LoadFrom(dsl::expr::ServiceExpr* service, dsl::expr::CustomType* schema, dsl::expr::ProjectExpr* project,
                        const std::string& subProjectName, const std::string& parentModuleName);
  platform::tmpl::Value ToValue() const;
};

File DomainEntityBehaviorFile(const DomainEntityBehaviorData& data);

// Which per-method behaviours the proxy hands its requests to.
enum class ProxyKind { Service, ShardRepository };

struct singleServiceBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string SingleServiceType;
  // The reference the method's behaviour is made with (see the proxy file).
  std::string BehaviorArgs;
};

struct ProxyServiceBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string PackName;
  std::string RelativePath;
  std::vector<singleServiceBehaviorData> SingleServiceBehaviorDatas;
  // The parameters of apply, matching what the behaviours need.
  std::string ApplyParams;

  platform::base::Status LoadFrom(dsl::expr::ServiceExpr* service, dsl::expr::ProjectExpr* project, const std::string& subProjectName,
                        const std::string& parentModuleName, ProxyKind kind = ProxyKind::Service);
  platform::tmpl::Value ToValue() const;
};

File ProxyServiceBehaviorFile(const ProxyServiceBehaviorData& data);

struct payloadData {
  std::string FirstLowerName;
  // The field's Scala type is an Option type.
  bool IsOption = false;
};

struct SingleServiceBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string EntityFirstUpperName;
  std::string EntityFirstLowerName;
  std::string PackName;
  std::string RelativePath;
  std::string SingleServiceType;
  bool IsCommand = false;
  bool IsCreate = false;
  bool IsUpdate = false;
  bool IsRemove = false;
  bool IsGet = false;
  bool IsList = false;
  std::string PayloadDef;
  std::vector<payloadData> PayloadDatas;

  platform::base::Status LoadFrom(dsl::expr::MethodExpr* method, dsl::expr::ProjectExpr* project, const std::string& subProjectName,
                        const std::string& parentModuleName);
  platform::tmpl::Value ToValue() const;
};

File SingleServiceBehaviorFile(const SingleServiceBehaviorData& data);

struct ShardRepositoryBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string SnakeCaseName;
  std::string PackName;
  std::string RelativePath;
  std::string EntityDescription;

  platform::base::Status LoadFrom(dsl::expr::ServiceExpr* service, dsl::expr::CustomType* schema, dsl::expr::ProjectExpr* project,
                        const std::string& subProjectName);
  platform::tmpl::Value ToValue() const;
};

File ShardRepositoryBehaviorFile(const ShardRepositoryBehaviorData& data);

struct ShardRepositorySingleServiceBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string EntityFirstUpperName;
  std::string EntityFirstLowerName;
  std::string PackName;
  std::string RelativePath;
  std::string SingleServiceType;
  bool IsCreate = false;
  bool IsUpdate = false;
  bool IsRemove = false;
  bool IsGet = false;
  bool IsList = false;
  std::string PayloadDef;

  platform::base::Status LoadFrom(dsl::expr::MethodExpr* method, dsl::expr::ProjectExpr* project, const std::string& subProjectName,
                        const std::string& parentModuleName);
  platform::tmpl::Value ToValue() const;
};

File ShardRepositorySingleServiceBehaviorFile(const ShardRepositorySingleServiceBehaviorData& data);

// The name of a pattern variable made from a design name: Scala reads a
// pattern name that starts with an upper-case letter as a constant, so a
// method written CreateOrder binds createOrder... instead; a name that is
// no plain identifier binds its lower camel-case form.
std::string CaseName(const std::string& name);
// Shared by the builders: the leaves of a method's payload, innermost names.
platform::base::Result<dsl::expr::Object*> FlatPayload(dsl::expr::MethodExpr* method);
// The (name: Type,) parameter list of the flattened payload.
std::string PayloadDefOf(dsl::expr::Object* flat, bool forceOption);
// A file of the Scala header and one body section.
File ScalaFile(const std::string& relativePath, const std::string& pkg, const std::vector<std::string>& imports,
               const std::string& sectionName, const std::string& source, platform::tmpl::Value data);

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
