// The HTTP side of the generated service for one HTTP service of the
// design: the spray-json support trait, the request-body and success-response
// objects, the route class and its integration test.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;
using ::quorvel::codegen::File;

struct messageProtocolData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  // The request body's fields: its case class has the flattened payload, so
  // its format counts the flattened fields.
  int ParameterCount = 0;
  // The fields of the behaviour's success data: the entity, or the count
  // and the list.
  int SuccessParameterCount = 1;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.messageProtocolData",
      tmpl::Field("FirstUpperName", &messageProtocolData::FirstUpperName),
      tmpl::Field("FirstLowerName", &messageProtocolData::FirstLowerName),
      tmpl::Field("ParameterCount", &messageProtocolData::ParameterCount),
      tmpl::Field("SuccessParameterCount", &messageProtocolData::SuccessParameterCount));
};

struct valueObject {
  std::string FirstUpperName;
  std::string FirstLowerName;
  int ParameterCount = 0;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.valueObject",
      tmpl::Field("FirstUpperName", &valueObject::FirstUpperName),
      tmpl::Field("FirstLowerName", &valueObject::FirstLowerName),
      tmpl::Field("ParameterCount", &valueObject::ParameterCount));
};

struct SprayJsonSupportData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string PackName;
  std::string RelativePath;
  int EntityParameterCount = 0;
  std::vector<messageProtocolData> MessageProtocolDatas;
  std::vector<valueObject> ValueObjects;
  // The classes it formats, which live in other generated packages.
  std::vector<std::string> Imports;

  base::Status LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr, expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName, const std::string& serviceParentModuleName);

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.SprayJsonSupportData",
      tmpl::Field("FirstUpperName", &SprayJsonSupportData::FirstUpperName),
      tmpl::Field("FirstLowerName", &SprayJsonSupportData::FirstLowerName),
      tmpl::Field("PackName", &SprayJsonSupportData::PackName),
      tmpl::Field("RelativePath", &SprayJsonSupportData::RelativePath),
      tmpl::Field("EntityParameterCount", &SprayJsonSupportData::EntityParameterCount),
      tmpl::Field("MessageProtocolDatas", &SprayJsonSupportData::MessageProtocolDatas),
      tmpl::Field("ValueObjects", &SprayJsonSupportData::ValueObjects));
};

File SprayJsonSupportFile(const SprayJsonSupportData& data);

struct fieldData {
  std::string FirstLowerName;
  std::string TypeFirstUpperName;
  bool IsOption = false;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.fieldData",
      tmpl::Field("FirstLowerName", &fieldData::FirstLowerName),
      tmpl::Field("TypeFirstUpperName", &fieldData::TypeFirstUpperName),
      tmpl::Field("IsOption", &fieldData::IsOption));
};

struct requestBodyData {
  std::string FirstUpperName;
  std::vector<fieldData> FieldDatas;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.requestBodyData",
      tmpl::Field("FirstUpperName", &requestBodyData::FirstUpperName),
      tmpl::Field("FieldDatas", &requestBodyData::FieldDatas));
};

struct RequestData {
  std::string FirstUpperName;
  std::string PackName;
  std::string RelativePath;
  std::vector<requestBodyData> RequestBodyDatas;

  base::Status LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr, expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.RequestData",
      tmpl::Field("FirstUpperName", &RequestData::FirstUpperName),
      tmpl::Field("PackName", &RequestData::PackName),
      tmpl::Field("RelativePath", &RequestData::RelativePath),
      tmpl::Field("RequestBodyDatas", &RequestData::RequestBodyDatas));
};

File RequestFile(const RequestData& data);

struct methodData {
  std::string FirstUpperName;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.methodData",
      tmpl::Field("FirstUpperName", &methodData::FirstUpperName));
};

struct SuccessResponseData {
  std::string FirstUpperName;
  std::string PackName;
  std::string RelativePath;
  std::vector<methodData> MethodDatas;
  // Where the {M}Behavior objects of the success data live, when Gen knows
  // their package (the service behaviours' parent module is given); else none.
  std::vector<std::string> Imports;

  base::Status LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr, expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.SuccessResponseData",
      tmpl::Field("FirstUpperName", &SuccessResponseData::FirstUpperName),
      tmpl::Field("PackName", &SuccessResponseData::PackName),
      tmpl::Field("RelativePath", &SuccessResponseData::RelativePath),
      tmpl::Field("MethodDatas", &SuccessResponseData::MethodDatas));
};

File SuccessResponseFile(const SuccessResponseData& data);

struct queryParam {
  std::string FirstLowerName;
  std::string ParamType;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.queryParam",
      tmpl::Field("FirstLowerName", &queryParam::FirstLowerName),
      tmpl::Field("ParamType", &queryParam::ParamType));
};

struct commandParam {
  std::string FirstLowerName;
  std::string ParamType;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.commandParam",
      tmpl::Field("FirstLowerName", &commandParam::FirstLowerName),
      tmpl::Field("ParamType", &commandParam::ParamType));
};

struct routerEndpointData {
  std::string Path;
  std::string HttpMethod;
  std::string MethodType;
  std::string FirstLowerName;
  std::string FirstUpperName;
  bool IsGetUpdateRemove = false;
  bool IsCreateList = false;
  bool IsOther = false;
  bool IsUpdate = false;
  bool IsList = false;
  bool IsCommand = false;
  std::vector<queryParam> QueryParams;
  std::vector<commandParam> CommandParams;
  // The method's behaviour answers with the count and the list (see
  // ListsOnSuccess).
  bool HasListSuccess = false;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.routerEndpointData",
      tmpl::Field("Path", &routerEndpointData::Path),
      tmpl::Field("HttpMethod", &routerEndpointData::HttpMethod),
      tmpl::Field("MethodType", &routerEndpointData::MethodType),
      tmpl::Field("FirstLowerName", &routerEndpointData::FirstLowerName),
      tmpl::Field("FirstUpperName", &routerEndpointData::FirstUpperName),
      tmpl::Field("IsGetUpdateRemove", &routerEndpointData::IsGetUpdateRemove),
      tmpl::Field("IsCreateList", &routerEndpointData::IsCreateList),
      tmpl::Field("IsOther", &routerEndpointData::IsOther),
      tmpl::Field("IsUpdate", &routerEndpointData::IsUpdate),
      tmpl::Field("IsList", &routerEndpointData::IsList),
      tmpl::Field("IsCommand", &routerEndpointData::IsCommand),
      tmpl::Field("HasListSuccess", &routerEndpointData::HasListSuccess),
      tmpl::Field("QueryParams", &routerEndpointData::QueryParams),
      tmpl::Field("CommandParams", &routerEndpointData::CommandParams));
};

struct RouterData {
  std::string PrefixPath;
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::string ServiceFirstUpperName;
  std::string ServiceFirstLowerName;
  std::string PackName;
  std::string RelativePath;
  std::vector<routerEndpointData> RouterEndpointDatas;
  // First-upper name of the model: the JSON support trait the route mixes in
  // is named after it. LoadFrom sets the service's form; Gen sets the model's.
  std::string ModelFirstUpperName;
  // The classes the route names from the other generated files.
  std::vector<std::string> Imports;

  base::Status LoadFrom(expr::HTTPServiceExpr* httpServiceExpr, expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);
  // The service's name as a pattern variable of the route.
  std::string ServicePatternName() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.RouterData",
      tmpl::Field("PrefixPath", &RouterData::PrefixPath),
      tmpl::Field("FirstLowerName", &RouterData::FirstLowerName),
      tmpl::Field("FirstUpperName", &RouterData::FirstUpperName),
      tmpl::Field("ServiceFirstUpperName", &RouterData::ServiceFirstUpperName),
      tmpl::Field("ServiceFirstLowerName", &RouterData::ServiceFirstLowerName),
      tmpl::Field("ModelFirstUpperName", &RouterData::ModelFirstUpperName),
      tmpl::Field("PackName", &RouterData::PackName),
      tmpl::Field("RelativePath", &RouterData::RelativePath),
      tmpl::Field("RouterEndpointDatas", &RouterData::RouterEndpointDatas),
      tmpl::Field("ServicePatternName", &RouterData::ServicePatternName));
};

File RouterFile(const RouterData& data);

struct testEndpointData {
  std::string Description;
  std::string Path;
  std::string HttpMethod;
  std::string FirstLowerName;
  std::string FirstUpperName;
  bool IsGet = false;
  bool IsRemove = false;
  bool IsCreate = false;
  bool IsList = false;
  bool IsUpdate = false;
  bool IsOther = false;
  bool IsCommand = false;
  std::vector<commandParam> CommandParams;
  std::string QueryParamsDef;
  std::string QueryParamsMapDef;
  std::string CommandParamsDef;

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.testEndpointData",
      tmpl::Field("Description", &testEndpointData::Description),
      tmpl::Field("Path", &testEndpointData::Path),
      tmpl::Field("HttpMethod", &testEndpointData::HttpMethod),
      tmpl::Field("FirstLowerName", &testEndpointData::FirstLowerName),
      tmpl::Field("FirstUpperName", &testEndpointData::FirstUpperName),
      tmpl::Field("IsGet", &testEndpointData::IsGet),
      tmpl::Field("IsRemove", &testEndpointData::IsRemove),
      tmpl::Field("IsCreate", &testEndpointData::IsCreate),
      tmpl::Field("IsList", &testEndpointData::IsList),
      tmpl::Field("IsUpdate", &testEndpointData::IsUpdate),
      tmpl::Field("IsOther", &testEndpointData::IsOther),
      tmpl::Field("IsCommand", &testEndpointData::IsCommand),
      tmpl::Field("CommandParams", &testEndpointData::CommandParams),
      tmpl::Field("QueryParamsDef", &testEndpointData::QueryParamsDef),
      tmpl::Field("QueryParamsMapDef", &testEndpointData::QueryParamsMapDef),
      tmpl::Field("CommandParamsDef", &testEndpointData::CommandParamsDef));
};

struct RouterIntegrationTestData {
  std::string ProjectName;
  std::string EntityDescription;
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::string ServiceFirstUpperName;
  std::string ServiceFirstLowerName;
  std::string PackName;
  std::string RelativePath;
  std::string SlickImport;
  std::vector<testEndpointData> TestEndpointDatas;
  // The classes the test names from the other generated files.
  std::vector<std::string> Imports;
  // The JSON support trait the test mixes in is the model's, as the route's
  // is; and the proxy it starts takes a repository reference when some
  // method is answered by the repository (the test passes dead letters
  // until the project supplies a repository).
  std::string ModelFirstUpperName;
  bool ProxyNeedsRepository = false;

  base::Status LoadFrom(expr::HTTPServiceExpr* httpServiceExpr, expr::CustomType* schemaExpr,
                        expr::ProjectExpr* projectExpr, const std::string& subProjectName);

  static constexpr auto kTemplateFields = tmpl::RecordFields("common.RouterIntegrationTestData",
      tmpl::Field("ProjectName", &RouterIntegrationTestData::ProjectName),
      tmpl::Field("EntityDescription", &RouterIntegrationTestData::EntityDescription),
      tmpl::Field("FirstLowerName", &RouterIntegrationTestData::FirstLowerName),
      tmpl::Field("FirstUpperName", &RouterIntegrationTestData::FirstUpperName),
      tmpl::Field("ServiceFirstUpperName", &RouterIntegrationTestData::ServiceFirstUpperName),
      tmpl::Field("ServiceFirstLowerName", &RouterIntegrationTestData::ServiceFirstLowerName),
      tmpl::Field("PackName", &RouterIntegrationTestData::PackName),
      tmpl::Field("RelativePath", &RouterIntegrationTestData::RelativePath),
      tmpl::Field("SlickImport", &RouterIntegrationTestData::SlickImport),
      tmpl::Field("TestEndpointDatas", &RouterIntegrationTestData::TestEndpointDatas),
      tmpl::Field("ModelFirstUpperName", &RouterIntegrationTestData::ModelFirstUpperName),
      tmpl::Field("ProxyNeedsRepository", &RouterIntegrationTestData::ProxyNeedsRepository));
};

File RouterIntegrationTestFile(const RouterIntegrationTestData& data);

// Shared by the builders.
// The leaves of an object (innermost names, in order); none for null.
base::Result<expr::Object*> Flatten(expr::Object* source);
// The role of a method among create, update, remove, get and list of the
// service, or "" for none.
std::string Role(const expr::MethodExpr* method, const std::string& serviceFirstUpper);
// The query parameters and the flattened request-body fields of an endpoint.
std::vector<queryParam> QueryParamsOf(const expr::HTTPEndpointExpr* endpoint);
base::Result<std::vector<commandParam>> CommandParamsOf(const expr::HTTPEndpointExpr* endpoint);
// A name usable as a pattern variable (Scala reads an upper-case pattern
// name as a constant): Customer gives customer; a name that is no plain
// identifier binds its lower camel-case form.
std::string PatternName(const std::string& name);
// Whether the single-service behaviour of the method answers with the count
// and the list of entities rather than one entity: every method that is
// neither a command nor the get method is answered by the repository's find.
bool ListsOnSuccess(const expr::MethodExpr* method, const std::string& serviceFirstUpper);
// Whether the proxy service behaviour of the service takes a repository
// reference besides the entity's shard region: some method of it is
// answered by the repository.
bool ProxyNeedsRepository(const expr::ServiceExpr* service);
// The package of folder below the main root.
base::Result<std::string> PackageOf(expr::ProjectExpr* projectExpr, const std::string& subProjectName,
                                    const std::string& folder);
File ScalaFile(const std::string& relativePath, const std::string& pkg, const std::vector<std::string>& imports,
               const std::string& sectionName, std::string_view source, tmpl::Value data);

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
