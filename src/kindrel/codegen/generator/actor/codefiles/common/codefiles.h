// The actor behaviour files of one design service: the event-sourced entity
// behaviour, the proxy service behaviour with its single-service behaviours,
// and the shard repository behaviour with its repository-backed behaviours.
// Each file has a ...Data record filled by LoadFrom and a ...File builder.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "kindrel/codegen/layout/layout.h"
#include "kindrel/codegen/fields/fields.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

using ::quorvel::codegen::File;
using ::quorvel::kindrel::codegen::fields::argumentData;

struct parameterDef {
  std::string FirstLowerName;
  std::string TypeFirstUpperName;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.parameterDef",
      platform::tmpl::Field("FirstLowerName", &parameterDef::FirstLowerName),
      platform::tmpl::Field("TypeFirstUpperName", &parameterDef::TypeFirstUpperName));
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
  // The payload has no field of the entity's identifier, so the message
  // carries one of its own before the payload's fields: every message
  // names the entity it is sent to.
  bool AddsEntityId = false;
  // The fields of the message's event with their values from the message.
  std::vector<argumentData> EventArgs;

  // The message's name as a pattern variable: the method's name, then the
  // protocol type's.
  std::string CaseName() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.messageProtocolData",
      platform::tmpl::Field("FirstUpperName", &messageProtocolData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &messageProtocolData::FirstLowerName),
      platform::tmpl::Field("SnakeCaseName", &messageProtocolData::SnakeCaseName),
      platform::tmpl::Field("ProtocolTypeFirstUpperName", &messageProtocolData::ProtocolTypeFirstUpperName),
      platform::tmpl::Field("IsCreate", &messageProtocolData::IsCreate),
      platform::tmpl::Field("IsUpdate", &messageProtocolData::IsUpdate),
      platform::tmpl::Field("IsRemove", &messageProtocolData::IsRemove),
      platform::tmpl::Field("IsGet", &messageProtocolData::IsGet),
      platform::tmpl::Field("IsCommand", &messageProtocolData::IsCommand),
      platform::tmpl::Field("CaseName", &messageProtocolData::CaseName),
      platform::tmpl::Field("ParameterDefs", &messageProtocolData::ParameterDefs),
      platform::tmpl::Field("AddsEntityId", &messageProtocolData::AddsEntityId),
      platform::tmpl::Field("EventArgs", &messageProtocolData::EventArgs));
};

struct DomainEntityBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string SnakeCaseName;
  std::string PackName;
  std::string RelativePath;
  std::string EntityDescription;
  std::vector<messageProtocolData> MessageProtocolDatas;
  // The fields of the entity that the creation event makes, with their
  // values read from the event.
  std::vector<argumentData> CreatedFields;
  // The domain model the entity, its value objects and events come from.
  std::string DomainImport;

  platform::base::Status LoadFrom(dsl::expr::ServiceExpr* service, dsl::expr::CustomType* schema, dsl::expr::ProjectExpr* project,
                        const std::string& subProjectName, const std::string& parentModuleName);

  // The entity's name as a pattern variable.
  std::string EntityCaseName() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.DomainEntityBehaviorData",
      platform::tmpl::Field("FirstUpperName", &DomainEntityBehaviorData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &DomainEntityBehaviorData::FirstLowerName),
      platform::tmpl::Field("SnakeCaseName", &DomainEntityBehaviorData::SnakeCaseName),
      platform::tmpl::Field("PackName", &DomainEntityBehaviorData::PackName),
      platform::tmpl::Field("RelativePath", &DomainEntityBehaviorData::RelativePath),
      platform::tmpl::Field("EntityCaseName", &DomainEntityBehaviorData::EntityCaseName),
      platform::tmpl::Field("EntityDescription", &DomainEntityBehaviorData::EntityDescription),
      platform::tmpl::Field("MessageProtocolDatas", &DomainEntityBehaviorData::MessageProtocolDatas),
      platform::tmpl::Field("CreatedFields", &DomainEntityBehaviorData::CreatedFields));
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

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.singleServiceBehaviorData",
      platform::tmpl::Field("FirstUpperName", &singleServiceBehaviorData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &singleServiceBehaviorData::FirstLowerName),
      platform::tmpl::Field("SingleServiceType", &singleServiceBehaviorData::SingleServiceType),
      platform::tmpl::Field("BehaviorArgs", &singleServiceBehaviorData::BehaviorArgs),
      platform::tmpl::Field("CaseName", &singleServiceBehaviorData::CaseName));
};

struct ProxyServiceBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string PackName;
  std::string RelativePath;
  std::vector<singleServiceBehaviorData> SingleServiceBehaviorDatas;
  // The parameters of apply, matching what the behaviours need.
  std::string ApplyParams;
  // The behaviour that the references lead to, in its package, and the
  // generic entity behaviour where a creation asks it.
  std::string Import;
  std::string GenericImport;

  platform::base::Status LoadFrom(dsl::expr::ServiceExpr* service, dsl::expr::ProjectExpr* project, const std::string& subProjectName,
                        const std::string& parentModuleName, ProxyKind kind = ProxyKind::Service);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.ProxyServiceBehaviorData",
      platform::tmpl::Field("FirstUpperName", &ProxyServiceBehaviorData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &ProxyServiceBehaviorData::FirstLowerName),
      platform::tmpl::Field("PackName", &ProxyServiceBehaviorData::PackName),
      platform::tmpl::Field("RelativePath", &ProxyServiceBehaviorData::RelativePath),
      platform::tmpl::Field("SingleServiceBehaviorDatas", &ProxyServiceBehaviorData::SingleServiceBehaviorDatas),
      platform::tmpl::Field("ApplyParams", &ProxyServiceBehaviorData::ApplyParams));
};

File ProxyServiceBehaviorFile(const ProxyServiceBehaviorData& data);

struct payloadData {
  std::string FirstLowerName;
  // The field's Scala type is an Option type.
  bool IsOption = false;
  // The field is the entity's identity (named after the entity, then "Id").
  bool IsEntityId = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.payloadData",
      platform::tmpl::Field("FirstLowerName", &payloadData::FirstLowerName),
      platform::tmpl::Field("IsOption", &payloadData::IsOption),
      platform::tmpl::Field("IsEntityId", &payloadData::IsEntityId));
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
  // A command the entity serves (the list method is served by a find
  // whatever its type).
  bool SendsCommand = false;
  std::string PayloadDef;
  std::vector<payloadData> PayloadDatas;
  // The identifier of the entity the request goes to.
  std::string EntityId;
  // The entity behaviour and the domain model, in their packages.
  std::vector<std::string> Imports;

  platform::base::Status LoadFrom(dsl::expr::MethodExpr* method, dsl::expr::ProjectExpr* project, const std::string& subProjectName,
                        const std::string& parentModuleName);

  // The entity's name as a pattern variable.
  std::string EntityCaseName() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.SingleServiceBehaviorData",
      platform::tmpl::Field("FirstUpperName", &SingleServiceBehaviorData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &SingleServiceBehaviorData::FirstLowerName),
      platform::tmpl::Field("EntityFirstUpperName", &SingleServiceBehaviorData::EntityFirstUpperName),
      platform::tmpl::Field("EntityFirstLowerName", &SingleServiceBehaviorData::EntityFirstLowerName),
      platform::tmpl::Field("PackName", &SingleServiceBehaviorData::PackName),
      platform::tmpl::Field("RelativePath", &SingleServiceBehaviorData::RelativePath),
      platform::tmpl::Field("SingleServiceType", &SingleServiceBehaviorData::SingleServiceType),
      platform::tmpl::Field("IsCommand", &SingleServiceBehaviorData::IsCommand),
      platform::tmpl::Field("IsCreate", &SingleServiceBehaviorData::IsCreate),
      platform::tmpl::Field("IsUpdate", &SingleServiceBehaviorData::IsUpdate),
      platform::tmpl::Field("IsRemove", &SingleServiceBehaviorData::IsRemove),
      platform::tmpl::Field("IsGet", &SingleServiceBehaviorData::IsGet),
      platform::tmpl::Field("IsList", &SingleServiceBehaviorData::IsList),
      platform::tmpl::Field("SendsCommand", &SingleServiceBehaviorData::SendsCommand),
      platform::tmpl::Field("EntityCaseName", &SingleServiceBehaviorData::EntityCaseName),
      platform::tmpl::Field("PayloadDef", &SingleServiceBehaviorData::PayloadDef),
      platform::tmpl::Field("PayloadDatas", &SingleServiceBehaviorData::PayloadDatas),
      platform::tmpl::Field("EntityId", &SingleServiceBehaviorData::EntityId));
};

File SingleServiceBehaviorFile(const SingleServiceBehaviorData& data);

struct ShardRepositoryBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string SnakeCaseName;
  std::string PackName;
  std::string RelativePath;
  std::string EntityDescription;
  // The model has a field named after the entity, then "Name".
  bool HasNameField = false;
  // The domain model the entities come from.
  std::string DomainImport;

  platform::base::Status LoadFrom(dsl::expr::ServiceExpr* service, dsl::expr::CustomType* schema, dsl::expr::ProjectExpr* project,
                        const std::string& subProjectName);

  // The entity's name as a pattern variable.
  std::string EntityCaseName() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.ShardRepositoryBehaviorData",
      platform::tmpl::Field("FirstUpperName", &ShardRepositoryBehaviorData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &ShardRepositoryBehaviorData::FirstLowerName),
      platform::tmpl::Field("SnakeCaseName", &ShardRepositoryBehaviorData::SnakeCaseName),
      platform::tmpl::Field("PackName", &ShardRepositoryBehaviorData::PackName),
      platform::tmpl::Field("RelativePath", &ShardRepositoryBehaviorData::RelativePath),
      platform::tmpl::Field("EntityCaseName", &ShardRepositoryBehaviorData::EntityCaseName),
      platform::tmpl::Field("EntityDescription", &ShardRepositoryBehaviorData::EntityDescription),
      platform::tmpl::Field("HasNameField", &ShardRepositoryBehaviorData::HasNameField));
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
  // The success data hold a count and a list (fields::AnswersWithList).
  bool AnswersWithList = false;
  std::string PayloadDef;
  // The repository the requests go to: the payload's entityId, or the one
  // repository of the service's entities.
  std::string RepositoryId;
  // The identifier of the entity a request finds in the repository.
  std::string EntityId;
  // The arguments of the entity's update, the offset and limit of a find,
  // and the fields of a new entity with their values.
  std::string UpdateArgs;
  std::string Offset;
  std::string Limit;
  std::vector<argumentData> CreatedFields;
  // The shard repository and the domain model, in their packages.
  std::vector<std::string> Imports;

  // model: the schema named like the method's service.
  platform::base::Status LoadFrom(dsl::expr::MethodExpr* method, dsl::expr::CustomType* model, dsl::expr::ProjectExpr* project,
                        const std::string& subProjectName, const std::string& parentModuleName);

  // The entity's name as a pattern variable.
  std::string EntityCaseName() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.ShardRepositorySingleServiceBehaviorData",
      platform::tmpl::Field("FirstUpperName", &ShardRepositorySingleServiceBehaviorData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &ShardRepositorySingleServiceBehaviorData::FirstLowerName),
      platform::tmpl::Field("EntityFirstUpperName", &ShardRepositorySingleServiceBehaviorData::EntityFirstUpperName),
      platform::tmpl::Field("EntityFirstLowerName", &ShardRepositorySingleServiceBehaviorData::EntityFirstLowerName),
      platform::tmpl::Field("PackName", &ShardRepositorySingleServiceBehaviorData::PackName),
      platform::tmpl::Field("RelativePath", &ShardRepositorySingleServiceBehaviorData::RelativePath),
      platform::tmpl::Field("SingleServiceType", &ShardRepositorySingleServiceBehaviorData::SingleServiceType),
      platform::tmpl::Field("IsCreate", &ShardRepositorySingleServiceBehaviorData::IsCreate),
      platform::tmpl::Field("IsUpdate", &ShardRepositorySingleServiceBehaviorData::IsUpdate),
      platform::tmpl::Field("IsRemove", &ShardRepositorySingleServiceBehaviorData::IsRemove),
      platform::tmpl::Field("IsGet", &ShardRepositorySingleServiceBehaviorData::IsGet),
      platform::tmpl::Field("IsList", &ShardRepositorySingleServiceBehaviorData::IsList),
      platform::tmpl::Field("AnswersWithList", &ShardRepositorySingleServiceBehaviorData::AnswersWithList),
      platform::tmpl::Field("EntityCaseName", &ShardRepositorySingleServiceBehaviorData::EntityCaseName),
      platform::tmpl::Field("PayloadDef", &ShardRepositorySingleServiceBehaviorData::PayloadDef),
      platform::tmpl::Field("RepositoryId", &ShardRepositorySingleServiceBehaviorData::RepositoryId),
      platform::tmpl::Field("EntityId", &ShardRepositorySingleServiceBehaviorData::EntityId),
      platform::tmpl::Field("UpdateArgs", &ShardRepositorySingleServiceBehaviorData::UpdateArgs),
      platform::tmpl::Field("Offset", &ShardRepositorySingleServiceBehaviorData::Offset),
      platform::tmpl::Field("Limit", &ShardRepositorySingleServiceBehaviorData::Limit),
      platform::tmpl::Field("CreatedFields", &ShardRepositorySingleServiceBehaviorData::CreatedFields));
};

File ShardRepositorySingleServiceBehaviorFile(const ShardRepositorySingleServiceBehaviorData& data);

// The name of a pattern variable made from a design name: Scala reads a
// pattern name that starts with an upper-case letter as a constant, so a
// method written CreateOrder binds createOrder... instead; a name that is
// no plain identifier binds its lower camel-case form.
std::string CaseName(const std::string& name);
// The import of the shard repository behaviour of the entity named upper.
platform::base::Result<std::string> ShardRepositoryImport(dsl::expr::ProjectExpr* project, const std::string& subProjectName,
                                                const std::string& upper);
// The import of the generic entity behaviour EntityEntityBehavior, which
// the project supplies beside the entity behaviours (in
// actor/behaviors/domain) and the shard repository's creations ask for the
// shard entity a new entity lands in.
platform::base::Result<std::string> GenericEntityBehaviorImport(dsl::expr::ProjectExpr* project,
                                                                const std::string& subProjectName);
using ::quorvel::kindrel::codegen::layout::ScalaFile;

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
