// The HTTP side of the generated service for one HTTP service of the
// design: the spray-json support trait, the request-body and success-response
// objects, the route class and its integration test.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "platform/base/result.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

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
};

struct valueObject {
  std::string FirstUpperName;
  std::string FirstLowerName;
  int ParameterCount = 0;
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
  platform::tmpl::Value ToValue() const;
};

File SprayJsonSupportFile(const SprayJsonSupportData& data);

struct fieldData {
  std::string FirstLowerName;
  std::string TypeFirstUpperName;
  bool IsOption = false;
};

struct requestBodyData {
  std::string FirstUpperName;
  std::vector<fieldData> FieldDatas;
};

struct RequestData {
  std::string FirstUpperName;
  std::string PackName;
  std::string RelativePath;
  std::vector<requestBodyData> RequestBodyDatas;

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ServiceExpr* serviceExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);
  platform::tmpl::Value ToValue() const;
};

File RequestFile(const RequestData& data);

struct methodData {
  std::string FirstUpperName;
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
  platform::tmpl::Value ToValue() const;
};

File SuccessResponseFile(const SuccessResponseData& data);

struct queryParam {
  std::string FirstLowerName;
  std::string ParamType;
};

struct commandParam {
  std::string FirstLowerName;
  std::string ParamType;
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

  platform::base::Status LoadFrom(dsl::expr::HTTPServiceExpr* httpServiceExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);
  platform::tmpl::Value ToValue() const;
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

  platform::base::Status LoadFrom(dsl::expr::HTTPServiceExpr* httpServiceExpr, dsl::expr::CustomType* schemaExpr,
                        dsl::expr::ProjectExpr* projectExpr, const std::string& subProjectName);
  platform::tmpl::Value ToValue() const;
};

File RouterIntegrationTestFile(const RouterIntegrationTestData& data);

// Shared by the builders.
// The leaves of an object (innermost names, in order); none for null.
platform::base::Result<dsl::expr::Object*> Flatten(dsl::expr::Object* source);
// The role of a method among create, update, remove, get and list of the
// service, or "" for none.
std::string Role(const dsl::expr::MethodExpr* method, const std::string& serviceFirstUpper);
// The query parameters and the flattened request-body fields of an endpoint.
std::vector<queryParam> QueryParamsOf(const dsl::expr::HTTPEndpointExpr* endpoint);
platform::base::Result<std::vector<commandParam>> CommandParamsOf(const dsl::expr::HTTPEndpointExpr* endpoint);
// A name usable as a pattern variable (Scala reads an upper-case pattern
// name as a constant): Customer gives customer; a name that is no plain
// identifier binds its lower camel-case form.
std::string PatternName(const std::string& name);
// Whether the single-service behaviour of the method answers with the count
// and the list of entities rather than one entity: every method that is
// neither a command nor the get method is answered by the repository's find.
bool ListsOnSuccess(const dsl::expr::MethodExpr* method, const std::string& serviceFirstUpper);
// Whether the proxy service behaviour of the service takes a repository
// reference besides the entity's shard region: some method of it is
// answered by the repository.
bool ProxyNeedsRepository(const dsl::expr::ServiceExpr* service);
// The package of folder below the main root.
platform::base::Result<std::string> PackageOf(dsl::expr::ProjectExpr* projectExpr, const std::string& subProjectName,
                                    const std::string& folder);
File ScalaFile(const std::string& relativePath, const std::string& pkg, const std::vector<std::string>& imports,
               const std::string& sectionName, std::string_view source, platform::tmpl::Value data);
platform::tmpl::Value Records(std::vector<platform::tmpl::SimpleRecord> records);

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
