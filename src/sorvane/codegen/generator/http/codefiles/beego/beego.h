// File builders of the beego HTTP input port: the router, the controller,
// and the integration test package (one suite file, one test file per
// endpoint), each with the data record its templates read.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/http.h"
#include "dsl/expr/root.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

using ::quorvel::sorvane::codegen::settings::GoServiceSettings;

// The first base path of the service and the first route of the endpoint;
// an error when either is missing (design files always give both).
platform::base::Result<std::string> FirstBasePath(const dsl::expr::HTTPServiceExpr& svc);
platform::base::Result<const dsl::expr::RouteExpr*> FirstRoute(const dsl::expr::HTTPEndpointExpr& endpoint);

// ---- router ---------------------------------------------------------------

struct routerMap {
  std::string RootPath;       // the beego route path ("/users/:id")
  std::string MappingMethod;  // "Get:GetUser"

  // The two as Go string literals.
  std::string RootPathLiteral() const;
  std::string MappingMethodLiteral() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("routerMap",
      platform::tmpl::Field("RootPath", &routerMap::RootPath),
      platform::tmpl::Field("MappingMethod", &routerMap::MappingMethod),
      platform::tmpl::Field("RootPathLiteral", &routerMap::RootPathLiteral),
      platform::tmpl::Field("MappingMethodLiteral", &routerMap::MappingMethodLiteral));
};

struct RouterData {
  std::string SnakeCaseName;
  std::string ProjectRepository;
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::vector<routerMap> RouterMaps;

  platform::base::Status LoadFrom(const dsl::expr::HTTPServiceExpr& svc, const dsl::expr::ProjectExpr* project);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("RouterData",
      platform::tmpl::Field("SnakeCaseName", &RouterData::SnakeCaseName),
      platform::tmpl::Field("ProjectRepository", &RouterData::ProjectRepository),
      platform::tmpl::Field("FirstLowerName", &RouterData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &RouterData::FirstUpperName),
      platform::tmpl::Field("RouterMaps", &RouterData::RouterMaps));
};

// "pkg/port/beego/routers/<snake>_router.go".
::quorvel::codegen::File RouterFile(const RouterData& data);

// ---- controller -----------------------------------------------------------

// A path or query parameter that a controller method reads into its
// command or query record.
struct paramData {
  std::string VarParamFirstLowerName;  // the local variable
  std::string ParamFirstLowerName;     // the key given to the getter (":id" for a path parameter)
  std::string ParamFirstUpperName;     // the record field
  std::string ParamType;               // upper camel case of the design type's name

  // How the value is read with the request getters that beego's controller
  // has: the call expression, whether it also returns an error, and the
  // value stored into the record field (empty: the text is decoded as JSON
  // straight into the field, for types no getter returns).
  std::string ReadCall;
  bool ReadReturnsError = false;
  std::string AssignValue;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("paramData",
      platform::tmpl::Field("VarParamFirstLowerName", &paramData::VarParamFirstLowerName),
      platform::tmpl::Field("ParamFirstLowerName", &paramData::ParamFirstLowerName),
      platform::tmpl::Field("ParamFirstUpperName", &paramData::ParamFirstUpperName),
      platform::tmpl::Field("ParamType", &paramData::ParamType),
      platform::tmpl::Field("ReadCall", &paramData::ReadCall),
      platform::tmpl::Field("ReadReturnsError", &paramData::ReadReturnsError),
      platform::tmpl::Field("AssignValue", &paramData::AssignValue));
};
using queryParam = paramData;
using commandParam = paramData;

struct methodData {
  std::string MethodFirstLowerName;
  std::string MethodFirstUpperName;
  bool IsCommand = false;
  bool IsQuery = false;
  std::vector<queryParam> QueryParams;
  std::vector<commandParam> CommandParams;
  // The local holding the command or query record: m followed by
  // "Command" or "Query".
  std::string RecordVariable;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("methodData",
      platform::tmpl::Field("MethodFirstLowerName", &methodData::MethodFirstLowerName),
      platform::tmpl::Field("MethodFirstUpperName", &methodData::MethodFirstUpperName),
      platform::tmpl::Field("IsCommand", &methodData::IsCommand),
      platform::tmpl::Field("IsQuery", &methodData::IsQuery),
      platform::tmpl::Field("QueryParams", &methodData::QueryParams),
      platform::tmpl::Field("CommandParams", &methodData::CommandParams),
      platform::tmpl::Field("RecordVariable", &methodData::RecordVariable));
};

struct ControllerData {
  std::string SnakeCaseName;
  std::string ProjectRepository;
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::string ServiceParentModuleName;
  std::string ServiceFirstLowerName;
  std::string ServiceFirstUpperName;
  std::vector<methodData> MethodDatas;

  // Fails only when an endpoint's path parameters cannot be formed.
  platform::base::Status LoadFrom(const dsl::expr::HTTPServiceExpr& svc, const dsl::expr::ProjectExpr* project,
                        const std::string& serviceParentModuleName);
  // The local holding the service: s followed by "Service".
  std::string ServiceVariable() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("ControllerData",
      platform::tmpl::Field("SnakeCaseName", &ControllerData::SnakeCaseName),
      platform::tmpl::Field("ProjectRepository", &ControllerData::ProjectRepository),
      platform::tmpl::Field("FirstLowerName", &ControllerData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &ControllerData::FirstUpperName),
      platform::tmpl::Field("ServiceParentModuleName", &ControllerData::ServiceParentModuleName),
      platform::tmpl::Field("ServiceFirstLowerName", &ControllerData::ServiceFirstLowerName),
      platform::tmpl::Field("ServiceFirstUpperName", &ControllerData::ServiceFirstUpperName),
      platform::tmpl::Field("MethodDatas", &ControllerData::MethodDatas),
      platform::tmpl::Field("ServiceVariable", &ControllerData::ServiceVariable));
};

// "pkg/port/beego/controllers/<snake>_controller.go".
::quorvel::codegen::File ControllerFile(const ControllerData& data, const GoServiceSettings& settings);

// ---- integration tests ----------------------------------------------------

struct IntegrationTestSuiteData {
  std::string ProjectRepository;
  std::string SnakeCaseName;
  std::string SuiteFirstLowerName;
  std::string SuiteFirstUpperName;

  void LoadFrom(const dsl::expr::HTTPServiceExpr& svc, const dsl::expr::ProjectExpr* project);
  // The suite's title as a Go string literal.
  std::string SuiteTitleLiteral() const;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("IntegrationTestSuiteData",
      platform::tmpl::Field("ProjectRepository", &IntegrationTestSuiteData::ProjectRepository),
      platform::tmpl::Field("SnakeCaseName", &IntegrationTestSuiteData::SnakeCaseName),
      platform::tmpl::Field("SuiteFirstLowerName", &IntegrationTestSuiteData::SuiteFirstLowerName),
      platform::tmpl::Field("SuiteFirstUpperName", &IntegrationTestSuiteData::SuiteFirstUpperName),
      platform::tmpl::Field("SuiteTitleLiteral", &IntegrationTestSuiteData::SuiteTitleLiteral));
};

// "test/integration/beego/<snake>/<snake>_suite_test.go".
::quorvel::codegen::File IntegrationTestSuiteFile(const IntegrationTestSuiteData& data);

struct query {
  std::string ParamFirstLowerName;
  std::string ParamType;  // the design type's name, written as a placeholder value
};
using body = query;

struct IntegrationTestCaseData {
  std::string ProjectRepository;
  std::string SnakeCaseName;
  std::string PackSnakeCaseName;
  std::string EntitySnakeCaseName;
  std::string EntityFirstLowerName;
  std::string EntityDescription;
  std::string Description;
  std::string Path;
  std::string Method;
  bool IsWithBody = false;
  std::vector<query> Queries;
  std::vector<body> Bodies;
  bool IsCreate = false;
  bool IsUpdate = false;
  bool IsRemove = false;
  bool IsGet = false;
  bool IsList = false;
  std::string InsertSqlIntoStr;
  std::string InsertSqlValuesStr;
  std::string InsertValueStr;

  // schema may be null (no schema chosen). Fails only when the endpoint's
  // base path or route is missing or its request body cannot be flattened.
  platform::base::Status LoadFrom(const dsl::expr::HTTPEndpointExpr& endpoint, dsl::expr::CustomType* schema,
                        const dsl::expr::ProjectExpr* project);
  platform::tmpl::Value ToValue() const;

  // The entity's table, quoted where PostgreSQL reserves the name.
  std::string Table() const;
  // The texts the test file quotes as Go string literals.
  std::string InsertStatement() const;
  std::string DeleteStatement() const;
  std::string DescribeTitle() const;
  std::string ContextTitle() const;
  std::string ItTitle() const;
};

// "test/integration/beego/<pack>/<method snake>_test.go".
::quorvel::codegen::File IntegrationTestCaseFile(const IntegrationTestCaseData& data);

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
