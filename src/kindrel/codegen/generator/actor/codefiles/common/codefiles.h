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
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;
using ::quorvel::codegen::File;

struct parameterDef {
  std::string FirstLowerName;
  std::string TypeFirstUpperName;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.parameterDef",
      tmpl::Field("FirstLowerName", &parameterDef::FirstLowerName),
      tmpl::Field("TypeFirstUpperName", &parameterDef::TypeFirstUpperName));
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

  // The message's name as a pattern variable: the method's name, then the
  // protocol type's.
  std::string CaseName() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.messageProtocolData",
      tmpl::Field("FirstUpperName", &messageProtocolData::FirstUpperName),
      tmpl::Field("FirstLowerName", &messageProtocolData::FirstLowerName),
      tmpl::Field("SnakeCaseName", &messageProtocolData::SnakeCaseName),
      tmpl::Field("ProtocolTypeFirstUpperName", &messageProtocolData::ProtocolTypeFirstUpperName),
      tmpl::Field("IsCreate", &messageProtocolData::IsCreate),
      tmpl::Field("IsUpdate", &messageProtocolData::IsUpdate),
      tmpl::Field("IsRemove", &messageProtocolData::IsRemove),
      tmpl::Field("IsGet", &messageProtocolData::IsGet),
      tmpl::Field("IsCommand", &messageProtocolData::IsCommand),
      tmpl::Field("CaseName", &messageProtocolData::CaseName),
      tmpl::Field("ParameterDefs", &messageProtocolData::ParameterDefs));
};

struct DomainEntityBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string SnakeCaseName;
  std::string PackName;
  std::string RelativePath;
  std::string EntityDescription;
  std::vector<messageProtocolData> MessageProtocolDatas;

  base::Status LoadFrom(expr::ServiceExpr* service, expr::CustomType* schema, expr::ProjectExpr* project,
                        const std::string& subProjectName, const std::string& parentModuleName);

  // The entity's name as a pattern variable.
  std::string EntityCaseName() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.DomainEntityBehaviorData",
      tmpl::Field("FirstUpperName", &DomainEntityBehaviorData::FirstUpperName),
      tmpl::Field("FirstLowerName", &DomainEntityBehaviorData::FirstLowerName),
      tmpl::Field("SnakeCaseName", &DomainEntityBehaviorData::SnakeCaseName),
      tmpl::Field("PackName", &DomainEntityBehaviorData::PackName),
      tmpl::Field("RelativePath", &DomainEntityBehaviorData::RelativePath),
      tmpl::Field("EntityCaseName", &DomainEntityBehaviorData::EntityCaseName),
      tmpl::Field("EntityDescription", &DomainEntityBehaviorData::EntityDescription),
      tmpl::Field("MessageProtocolDatas", &DomainEntityBehaviorData::MessageProtocolDatas));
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

  // The message's name as a pattern variable: the method's name, then its
  // type's.
  std::string CaseName() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.singleServiceBehaviorData",
      tmpl::Field("FirstUpperName", &singleServiceBehaviorData::FirstUpperName),
      tmpl::Field("FirstLowerName", &singleServiceBehaviorData::FirstLowerName),
      tmpl::Field("SingleServiceType", &singleServiceBehaviorData::SingleServiceType),
      tmpl::Field("BehaviorArgs", &singleServiceBehaviorData::BehaviorArgs),
      tmpl::Field("CaseName", &singleServiceBehaviorData::CaseName));
};

struct ProxyServiceBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string PackName;
  std::string RelativePath;
  std::vector<singleServiceBehaviorData> SingleServiceBehaviorDatas;
  // The parameters of apply, matching what the behaviours need.
  std::string ApplyParams;

  base::Status LoadFrom(expr::ServiceExpr* service, expr::ProjectExpr* project, const std::string& subProjectName,
                        const std::string& parentModuleName, ProxyKind kind = ProxyKind::Service);

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.ProxyServiceBehaviorData",
      tmpl::Field("FirstUpperName", &ProxyServiceBehaviorData::FirstUpperName),
      tmpl::Field("FirstLowerName", &ProxyServiceBehaviorData::FirstLowerName),
      tmpl::Field("PackName", &ProxyServiceBehaviorData::PackName),
      tmpl::Field("RelativePath", &ProxyServiceBehaviorData::RelativePath),
      tmpl::Field("SingleServiceBehaviorDatas", &ProxyServiceBehaviorData::SingleServiceBehaviorDatas),
      tmpl::Field("ApplyParams", &ProxyServiceBehaviorData::ApplyParams));
};

File ProxyServiceBehaviorFile(const ProxyServiceBehaviorData& data);

struct payloadData {
  std::string FirstLowerName;
  // The field's Scala type is an Option type.
  bool IsOption = false;
  // The field is the entity's identity (named after the entity, then "Id").
  bool IsEntityId = false;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.payloadData",
      tmpl::Field("FirstLowerName", &payloadData::FirstLowerName),
      tmpl::Field("IsOption", &payloadData::IsOption),
      tmpl::Field("IsEntityId", &payloadData::IsEntityId));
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

  base::Status LoadFrom(expr::MethodExpr* method, expr::ProjectExpr* project, const std::string& subProjectName,
                        const std::string& parentModuleName);

  // The entity's name as a pattern variable.
  std::string EntityCaseName() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.SingleServiceBehaviorData",
      tmpl::Field("FirstUpperName", &SingleServiceBehaviorData::FirstUpperName),
      tmpl::Field("FirstLowerName", &SingleServiceBehaviorData::FirstLowerName),
      tmpl::Field("EntityFirstUpperName", &SingleServiceBehaviorData::EntityFirstUpperName),
      tmpl::Field("EntityFirstLowerName", &SingleServiceBehaviorData::EntityFirstLowerName),
      tmpl::Field("PackName", &SingleServiceBehaviorData::PackName),
      tmpl::Field("RelativePath", &SingleServiceBehaviorData::RelativePath),
      tmpl::Field("SingleServiceType", &SingleServiceBehaviorData::SingleServiceType),
      tmpl::Field("IsCommand", &SingleServiceBehaviorData::IsCommand),
      tmpl::Field("IsCreate", &SingleServiceBehaviorData::IsCreate),
      tmpl::Field("IsUpdate", &SingleServiceBehaviorData::IsUpdate),
      tmpl::Field("IsRemove", &SingleServiceBehaviorData::IsRemove),
      tmpl::Field("IsGet", &SingleServiceBehaviorData::IsGet),
      tmpl::Field("IsList", &SingleServiceBehaviorData::IsList),
      tmpl::Field("EntityCaseName", &SingleServiceBehaviorData::EntityCaseName),
      tmpl::Field("PayloadDef", &SingleServiceBehaviorData::PayloadDef),
      tmpl::Field("PayloadDatas", &SingleServiceBehaviorData::PayloadDatas));
};

File SingleServiceBehaviorFile(const SingleServiceBehaviorData& data);

struct ShardRepositoryBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string SnakeCaseName;
  std::string PackName;
  std::string RelativePath;
  std::string EntityDescription;

  base::Status LoadFrom(expr::ServiceExpr* service, expr::CustomType* schema, expr::ProjectExpr* project,
                        const std::string& subProjectName);

  // The entity's name as a pattern variable.
  std::string EntityCaseName() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.ShardRepositoryBehaviorData",
      tmpl::Field("FirstUpperName", &ShardRepositoryBehaviorData::FirstUpperName),
      tmpl::Field("FirstLowerName", &ShardRepositoryBehaviorData::FirstLowerName),
      tmpl::Field("SnakeCaseName", &ShardRepositoryBehaviorData::SnakeCaseName),
      tmpl::Field("PackName", &ShardRepositoryBehaviorData::PackName),
      tmpl::Field("RelativePath", &ShardRepositoryBehaviorData::RelativePath),
      tmpl::Field("EntityCaseName", &ShardRepositoryBehaviorData::EntityCaseName),
      tmpl::Field("EntityDescription", &ShardRepositoryBehaviorData::EntityDescription));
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

  base::Status LoadFrom(expr::MethodExpr* method, expr::ProjectExpr* project, const std::string& subProjectName,
                        const std::string& parentModuleName);

  // The entity's name as a pattern variable.
  std::string EntityCaseName() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.ShardRepositorySingleServiceBehaviorData",
      tmpl::Field("FirstUpperName", &ShardRepositorySingleServiceBehaviorData::FirstUpperName),
      tmpl::Field("FirstLowerName", &ShardRepositorySingleServiceBehaviorData::FirstLowerName),
      tmpl::Field("EntityFirstUpperName", &ShardRepositorySingleServiceBehaviorData::EntityFirstUpperName),
      tmpl::Field("EntityFirstLowerName", &ShardRepositorySingleServiceBehaviorData::EntityFirstLowerName),
      tmpl::Field("PackName", &ShardRepositorySingleServiceBehaviorData::PackName),
      tmpl::Field("RelativePath", &ShardRepositorySingleServiceBehaviorData::RelativePath),
      tmpl::Field("SingleServiceType", &ShardRepositorySingleServiceBehaviorData::SingleServiceType),
      tmpl::Field("IsCreate", &ShardRepositorySingleServiceBehaviorData::IsCreate),
      tmpl::Field("IsUpdate", &ShardRepositorySingleServiceBehaviorData::IsUpdate),
      tmpl::Field("IsRemove", &ShardRepositorySingleServiceBehaviorData::IsRemove),
      tmpl::Field("IsGet", &ShardRepositorySingleServiceBehaviorData::IsGet),
      tmpl::Field("IsList", &ShardRepositorySingleServiceBehaviorData::IsList),
      tmpl::Field("EntityCaseName", &ShardRepositorySingleServiceBehaviorData::EntityCaseName),
      tmpl::Field("PayloadDef", &ShardRepositorySingleServiceBehaviorData::PayloadDef));
};

File ShardRepositorySingleServiceBehaviorFile(const ShardRepositorySingleServiceBehaviorData& data);

// The name of a pattern variable made from a design name: Scala reads a
// pattern name that starts with an upper-case letter as a constant, so a
// method written CreateOrder binds createOrder... instead; a name that is
// no plain identifier binds its lower camel-case form.
std::string CaseName(const std::string& name);
// Shared by the builders: the leaves of a method's payload, innermost names.
base::Result<expr::Object*> FlatPayload(expr::MethodExpr* method);
// The (name: Type,) parameter list of the flattened payload.
std::string PayloadDefOf(expr::Object* flat, bool forceOption);
// A file of the Scala header and one body section.
File ScalaFile(const std::string& relativePath, const std::string& pkg, const std::vector<std::string>& imports,
               const std::string& sectionName, const std::string& source, tmpl::Value data);

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
