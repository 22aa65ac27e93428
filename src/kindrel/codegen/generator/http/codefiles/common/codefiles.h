// The HTTP side of the generated service for one HTTP service of the
// design: the spray-json support trait, the request-body and success-response
// objects, the route class and its integration test.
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

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

using ::quorvel::codegen::File;
using ::quorvel::kindrel::codegen::fields::argumentData;

struct messageProtocolData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  // The request body's fields: its case class has the flattened payload, so
  // its format counts the flattened fields.
  int ParameterCount = 0;
  // The fields of the behaviour's success data: the entity, or the count
  // and the list.
  int SuccessParameterCount = 1;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.messageProtocolData",
      platform::tmpl::Field("FirstUpperName", &messageProtocolData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &messageProtocolData::FirstLowerName),
      platform::tmpl::Field("ParameterCount", &messageProtocolData::ParameterCount),
      platform::tmpl::Field("SuccessParameterCount", &messageProtocolData::SuccessParameterCount));
};

struct valueObject {
  std::string FirstUpperName;
  std::string FirstLowerName;
  int ParameterCount = 0;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.valueObject",
      platform::tmpl::Field("FirstUpperName", &valueObject::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &valueObject::FirstLowerName),
      platform::tmpl::Field("ParameterCount", &valueObject::ParameterCount));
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

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ServiceExpr* serviceExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName, const std::string& serviceParentModuleName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.SprayJsonSupportData",
      platform::tmpl::Field("FirstUpperName", &SprayJsonSupportData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &SprayJsonSupportData::FirstLowerName),
      platform::tmpl::Field("PackName", &SprayJsonSupportData::PackName),
      platform::tmpl::Field("RelativePath", &SprayJsonSupportData::RelativePath),
      platform::tmpl::Field("EntityParameterCount", &SprayJsonSupportData::EntityParameterCount),
      platform::tmpl::Field("MessageProtocolDatas", &SprayJsonSupportData::MessageProtocolDatas),
      platform::tmpl::Field("ValueObjects", &SprayJsonSupportData::ValueObjects));
};

File SprayJsonSupportFile(const SprayJsonSupportData& data);

struct fieldData {
  std::string FirstLowerName;
  std::string TypeFirstUpperName;
  bool IsOption = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.fieldData",
      platform::tmpl::Field("FirstLowerName", &fieldData::FirstLowerName),
      platform::tmpl::Field("TypeFirstUpperName", &fieldData::TypeFirstUpperName),
      platform::tmpl::Field("IsOption", &fieldData::IsOption));
};

struct requestBodyData {
  std::string FirstUpperName;
  std::vector<fieldData> FieldDatas;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.requestBodyData",
      platform::tmpl::Field("FirstUpperName", &requestBodyData::FirstUpperName),
      platform::tmpl::Field("FieldDatas", &requestBodyData::FieldDatas));
};

struct RequestData {
  std::string FirstUpperName;
  std::string PackName;
  std::string RelativePath;
  std::vector<requestBodyData> RequestBodyDatas;
  // The domain model, where a field names one of its value objects.
  std::vector<std::string> Imports;

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ServiceExpr* serviceExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.RequestData",
      platform::tmpl::Field("FirstUpperName", &RequestData::FirstUpperName),
      platform::tmpl::Field("PackName", &RequestData::PackName),
      platform::tmpl::Field("RelativePath", &RequestData::RelativePath),
      platform::tmpl::Field("RequestBodyDatas", &RequestData::RequestBodyDatas));
};

File RequestFile(const RequestData& data);

struct methodData {
  std::string FirstUpperName;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.methodData",
      platform::tmpl::Field("FirstUpperName", &methodData::FirstUpperName));
};

struct SuccessResponseData {
  std::string FirstUpperName;
  std::string PackName;
  std::string RelativePath;
  std::vector<methodData> MethodDatas;
  // Where the {M}Behavior objects of the success data live, when Gen knows
  // their package (the service behaviours' parent module is given); else none.
  std::vector<std::string> Imports;

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ServiceExpr* serviceExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.SuccessResponseData",
      platform::tmpl::Field("FirstUpperName", &SuccessResponseData::FirstUpperName),
      platform::tmpl::Field("PackName", &SuccessResponseData::PackName),
      platform::tmpl::Field("RelativePath", &SuccessResponseData::RelativePath),
      platform::tmpl::Field("MethodDatas", &SuccessResponseData::MethodDatas));
};

File SuccessResponseFile(const SuccessResponseData& data);

struct queryParam {
  std::string FirstLowerName;
  // The Scala type the parameter is read as, and whether it may be absent.
  std::string ParamType;
  bool IsOption = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.queryParam",
      platform::tmpl::Field("FirstLowerName", &queryParam::FirstLowerName),
      platform::tmpl::Field("ParamType", &queryParam::ParamType),
      platform::tmpl::Field("IsOption", &queryParam::IsOption));
};

struct commandParam {
  std::string FirstLowerName;
  std::string ParamType;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.commandParam",
      platform::tmpl::Field("FirstLowerName", &commandParam::FirstLowerName),
      platform::tmpl::Field("ParamType", &commandParam::ParamType));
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
  // The method's behaviour answers with the count and the list (see
  // fields::AnswersWithList).
  bool HasListSuccess = false;
  // How the route reads the request (see EndpointReading).
  std::string Directive;
  std::vector<argumentData> PayloadArgs;
  bool ReadsBody = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.routerEndpointData",
      platform::tmpl::Field("Path", &routerEndpointData::Path),
      platform::tmpl::Field("HttpMethod", &routerEndpointData::HttpMethod),
      platform::tmpl::Field("MethodType", &routerEndpointData::MethodType),
      platform::tmpl::Field("FirstLowerName", &routerEndpointData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &routerEndpointData::FirstUpperName),
      platform::tmpl::Field("IsGetUpdateRemove", &routerEndpointData::IsGetUpdateRemove),
      platform::tmpl::Field("IsCreateList", &routerEndpointData::IsCreateList),
      platform::tmpl::Field("IsOther", &routerEndpointData::IsOther),
      platform::tmpl::Field("IsUpdate", &routerEndpointData::IsUpdate),
      platform::tmpl::Field("IsList", &routerEndpointData::IsList),
      platform::tmpl::Field("IsCommand", &routerEndpointData::IsCommand),
      platform::tmpl::Field("HasListSuccess", &routerEndpointData::HasListSuccess),
      platform::tmpl::Field("Directive", &routerEndpointData::Directive),
      platform::tmpl::Field("PayloadArgs", &routerEndpointData::PayloadArgs),
      platform::tmpl::Field("ReadsBody", &routerEndpointData::ReadsBody),
      platform::tmpl::Field("QueryParams", &routerEndpointData::QueryParams));
};

struct RouterData {
  // The matcher of the HTTP service's first base path, and the directives
  // of that path and of its end (PrefixDirective, EndDirective).
  std::string PrefixPath;
  std::string PrefixDirective;
  std::string EndDirective;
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

  platform::base::Status LoadFrom(dsl::expr::HTTPServiceExpr* httpServiceExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);
  // The service's name as a pattern variable of the route.
  std::string ServicePatternName() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.RouterData",
      platform::tmpl::Field("PrefixPath", &RouterData::PrefixPath),
      platform::tmpl::Field("PrefixDirective", &RouterData::PrefixDirective),
      platform::tmpl::Field("EndDirective", &RouterData::EndDirective),
      platform::tmpl::Field("FirstLowerName", &RouterData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &RouterData::FirstUpperName),
      platform::tmpl::Field("ServiceFirstUpperName", &RouterData::ServiceFirstUpperName),
      platform::tmpl::Field("ServiceFirstLowerName", &RouterData::ServiceFirstLowerName),
      platform::tmpl::Field("ModelFirstUpperName", &RouterData::ModelFirstUpperName),
      platform::tmpl::Field("PackName", &RouterData::PackName),
      platform::tmpl::Field("RelativePath", &RouterData::RelativePath),
      platform::tmpl::Field("RouterEndpointDatas", &RouterData::RouterEndpointDatas),
      platform::tmpl::Field("ServicePatternName", &RouterData::ServicePatternName));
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
  // The request's path as the inside of a Scala interpolated string.
  std::string RequestPath;
  // What a request of a method without a role sends, as the route reads
  // it: a body, a query, or both.
  bool SendsBody = false;
  bool SendsQuery = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.testEndpointData",
      platform::tmpl::Field("Description", &testEndpointData::Description),
      platform::tmpl::Field("Path", &testEndpointData::Path),
      platform::tmpl::Field("HttpMethod", &testEndpointData::HttpMethod),
      platform::tmpl::Field("FirstLowerName", &testEndpointData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &testEndpointData::FirstUpperName),
      platform::tmpl::Field("IsGet", &testEndpointData::IsGet),
      platform::tmpl::Field("IsRemove", &testEndpointData::IsRemove),
      platform::tmpl::Field("IsCreate", &testEndpointData::IsCreate),
      platform::tmpl::Field("IsList", &testEndpointData::IsList),
      platform::tmpl::Field("IsUpdate", &testEndpointData::IsUpdate),
      platform::tmpl::Field("IsOther", &testEndpointData::IsOther),
      platform::tmpl::Field("IsCommand", &testEndpointData::IsCommand),
      platform::tmpl::Field("CommandParams", &testEndpointData::CommandParams),
      platform::tmpl::Field("QueryParamsDef", &testEndpointData::QueryParamsDef),
      platform::tmpl::Field("QueryParamsMapDef", &testEndpointData::QueryParamsMapDef),
      platform::tmpl::Field("CommandParamsDef", &testEndpointData::CommandParamsDef),
      platform::tmpl::Field("RequestPath", &testEndpointData::RequestPath),
      platform::tmpl::Field("SendsBody", &testEndpointData::SendsBody),
      platform::tmpl::Field("SendsQuery", &testEndpointData::SendsQuery));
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
  // The entity's identifier is optional; the test keeps it as a text.
  bool IdIsOption = false;

  platform::base::Status LoadFrom(dsl::expr::HTTPServiceExpr* httpServiceExpr, dsl::expr::CustomType* schemaExpr,
                        dsl::expr::ProjectExpr* projectExpr, const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.RouterIntegrationTestData",
      platform::tmpl::Field("ProjectName", &RouterIntegrationTestData::ProjectName),
      platform::tmpl::Field("EntityDescription", &RouterIntegrationTestData::EntityDescription),
      platform::tmpl::Field("FirstLowerName", &RouterIntegrationTestData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &RouterIntegrationTestData::FirstUpperName),
      platform::tmpl::Field("ServiceFirstUpperName", &RouterIntegrationTestData::ServiceFirstUpperName),
      platform::tmpl::Field("ServiceFirstLowerName", &RouterIntegrationTestData::ServiceFirstLowerName),
      platform::tmpl::Field("PackName", &RouterIntegrationTestData::PackName),
      platform::tmpl::Field("RelativePath", &RouterIntegrationTestData::RelativePath),
      platform::tmpl::Field("SlickImport", &RouterIntegrationTestData::SlickImport),
      platform::tmpl::Field("TestEndpointDatas", &RouterIntegrationTestData::TestEndpointDatas),
      platform::tmpl::Field("ModelFirstUpperName", &RouterIntegrationTestData::ModelFirstUpperName),
      platform::tmpl::Field("ProxyNeedsRepository", &RouterIntegrationTestData::ProxyNeedsRepository),
      platform::tmpl::Field("IdIsOption", &RouterIntegrationTestData::IdIsOption));
};

File RouterIntegrationTestFile(const RouterIntegrationTestData& data);

// Shared by the builders.
// The leaves of an object (innermost names, in order); none for null.
platform::base::Result<dsl::expr::Object*> Flatten(dsl::expr::Object* source);
// The role of a method among create, update, remove, get and list of the
// service, or "" for none.
std::string Role(const dsl::expr::MethodExpr* method, const std::string& serviceFirstUpper);
// How the route reads an endpoint's request: its path matcher, the query
// parameters it takes, and the value of every field of the method's
// payload. The endpoints of the get, update and remove methods share one
// matcher, an identifier in the form of a UUID after the base path; those
// of the create and list methods the base path itself; every other one its
// own path, each wildcard matched as its payload field's type reads. A
// field comes from the path where a wildcard names it, from the query
// where a parameter does, else from the request body.
struct EndpointReading {
  // Of the others only: what the directive matches, with "{" and the names
  // of the extracted wildcards.
  std::string Directive;
  // The path a request takes below the base path, as the inside of a Scala
  // interpolated string: each wildcard replaced by a sample value of the
  // type it is matched as; for the identifier after the base path, the
  // test's value of the entity's identifier.
  std::string SamplePath;
  std::vector<queryParam> QueryParams;
  std::vector<argumentData> PayloadArgs;
  bool ReadsBody = false;
};
platform::base::Result<EndpointReading> ReadingOf(const dsl::expr::HTTPEndpointExpr* endpoint,
                                                  const std::string& serviceName, const std::string& basePath);
// The base path as a path matcher ("api" / "v1", a wildcard matched as a
// Segment), and as the path a request takes (/api/v1; "" for /), a
// wildcard replaced by a sample the service's payload fields of its name
// read.
std::string PrefixMatcher(const std::string& basePath);
std::string CleanPath(const std::string& basePath, const dsl::expr::ServiceExpr* service);
// The route's directives for the base path, with its opening brace and the
// names of its wildcards, and for the path that ends at it:
// pathPrefix(matcher) and pathEnd; for the root, whose prefix must leave
// the slash to the endpoints' matchers, rawPathPrefix(Neutral) and
// pathSingleSlash.
std::string PrefixDirective(const std::string& basePath);
std::string EndDirective(const std::string& basePath);
platform::base::Result<std::vector<commandParam>> CommandParamsOf(const dsl::expr::HTTPEndpointExpr* endpoint);
// A name usable as a pattern variable (Scala reads an upper-case pattern
// name as a constant): Customer gives customer; a name that is no plain
// identifier binds its lower camel-case form.
std::string PatternName(const std::string& name);
// Whether the proxy service behaviour of the service takes a repository
// reference besides the entity's shard region: some method of it is
// answered by the repository.
bool ProxyNeedsRepository(const dsl::expr::ServiceExpr* service);
// The package of folder below the main root.
platform::base::Result<std::string> PackageOf(dsl::expr::ProjectExpr* projectExpr, const std::string& subProjectName,
                                    const std::string& folder);
using ::quorvel::kindrel::codegen::layout::ScalaFile;

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
