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

namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace base = ::quorvel::platform::base;
namespace tmpl = ::quorvel::platform::tmpl;
using ::quorvel::sorvane::codegen::settings::GoServiceSettings;

// The first base path of the service and the first route of the endpoint;
// an error when either is missing (design files always give both).
base::Result<std::string> FirstBasePath(const expr::HTTPServiceExpr& svc);
base::Result<const expr::RouteExpr*> FirstRoute(const expr::HTTPEndpointExpr& endpoint);

// ---- router ---------------------------------------------------------------

struct routerMap {
  std::string RootPath;       // the beego route path ("/users/:id")
  std::string MappingMethod;  // "Get:GetUser"

  // The two as Go string literals.
  std::string RootPathLiteral() const;
  std::string MappingMethodLiteral() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("routerMap",
      tmpl::Field("RootPath", &routerMap::RootPath),
      tmpl::Field("MappingMethod", &routerMap::MappingMethod),
      tmpl::Field("RootPathLiteral", &routerMap::RootPathLiteral),
      tmpl::Field("MappingMethodLiteral", &routerMap::MappingMethodLiteral));
};

struct RouterData {
  std::string SnakeCaseName;
  std::string ProjectRepository;
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::vector<routerMap> RouterMaps;

  base::Status LoadFrom(const expr::HTTPServiceExpr& svc, const expr::ProjectExpr* project);

  static constexpr auto kTemplateFields = tmpl::RecordFields("RouterData",
      tmpl::Field("SnakeCaseName", &RouterData::SnakeCaseName),
      tmpl::Field("ProjectRepository", &RouterData::ProjectRepository),
      tmpl::Field("FirstLowerName", &RouterData::FirstLowerName),
      tmpl::Field("FirstUpperName", &RouterData::FirstUpperName),
      tmpl::Field("RouterMaps", &RouterData::RouterMaps));
};

// "pkg/port/beego/routers/<snake>_router.go".
core::File RouterFile(const RouterData& data);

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

  static constexpr auto kTemplateFields = tmpl::RecordFields("paramData",
      tmpl::Field("VarParamFirstLowerName", &paramData::VarParamFirstLowerName),
      tmpl::Field("ParamFirstLowerName", &paramData::ParamFirstLowerName),
      tmpl::Field("ParamFirstUpperName", &paramData::ParamFirstUpperName),
      tmpl::Field("ParamType", &paramData::ParamType),
      tmpl::Field("ReadCall", &paramData::ReadCall),
      tmpl::Field("ReadReturnsError", &paramData::ReadReturnsError),
      tmpl::Field("AssignValue", &paramData::AssignValue));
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

  static constexpr auto kTemplateFields = tmpl::RecordFields("methodData",
      tmpl::Field("MethodFirstLowerName", &methodData::MethodFirstLowerName),
      tmpl::Field("MethodFirstUpperName", &methodData::MethodFirstUpperName),
      tmpl::Field("IsCommand", &methodData::IsCommand),
      tmpl::Field("IsQuery", &methodData::IsQuery),
      tmpl::Field("QueryParams", &methodData::QueryParams),
      tmpl::Field("CommandParams", &methodData::CommandParams),
      tmpl::Field("RecordVariable", &methodData::RecordVariable));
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
  base::Status LoadFrom(const expr::HTTPServiceExpr& svc, const expr::ProjectExpr* project,
                        const std::string& serviceParentModuleName);
  // The local holding the service: s followed by "Service".
  std::string ServiceVariable() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("ControllerData",
      tmpl::Field("SnakeCaseName", &ControllerData::SnakeCaseName),
      tmpl::Field("ProjectRepository", &ControllerData::ProjectRepository),
      tmpl::Field("FirstLowerName", &ControllerData::FirstLowerName),
      tmpl::Field("FirstUpperName", &ControllerData::FirstUpperName),
      tmpl::Field("ServiceParentModuleName", &ControllerData::ServiceParentModuleName),
      tmpl::Field("ServiceFirstLowerName", &ControllerData::ServiceFirstLowerName),
      tmpl::Field("ServiceFirstUpperName", &ControllerData::ServiceFirstUpperName),
      tmpl::Field("MethodDatas", &ControllerData::MethodDatas),
      tmpl::Field("ServiceVariable", &ControllerData::ServiceVariable));
};

// "pkg/port/beego/controllers/<snake>_controller.go".
core::File ControllerFile(const ControllerData& data, const GoServiceSettings& settings);

// ---- integration tests ----------------------------------------------------

struct IntegrationTestSuiteData {
  std::string ProjectRepository;
  std::string SnakeCaseName;
  std::string SuiteFirstLowerName;
  std::string SuiteFirstUpperName;

  void LoadFrom(const expr::HTTPServiceExpr& svc, const expr::ProjectExpr* project);
  // The suite's title as a Go string literal.
  std::string SuiteTitleLiteral() const;

  static constexpr auto kTemplateFields = tmpl::RecordFields("IntegrationTestSuiteData",
      tmpl::Field("ProjectRepository", &IntegrationTestSuiteData::ProjectRepository),
      tmpl::Field("SnakeCaseName", &IntegrationTestSuiteData::SnakeCaseName),
      tmpl::Field("SuiteFirstLowerName", &IntegrationTestSuiteData::SuiteFirstLowerName),
      tmpl::Field("SuiteFirstUpperName", &IntegrationTestSuiteData::SuiteFirstUpperName),
      tmpl::Field("SuiteTitleLiteral", &IntegrationTestSuiteData::SuiteTitleLiteral));
};

// "test/integration/beego/<snake>/<snake>_suite_test.go".
core::File IntegrationTestSuiteFile(const IntegrationTestSuiteData& data);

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
  base::Status LoadFrom(const expr::HTTPEndpointExpr& endpoint, expr::CustomType* schema,
                        const expr::ProjectExpr* project);
  tmpl::Value ToValue() const;

  // The texts the test file quotes as Go string literals.
  std::string InsertStatement() const;
  std::string DeleteStatement() const;
  std::string DescribeTitle() const;
  std::string ContextTitle() const;
  std::string ItTitle() const;
};

// "test/integration/beego/<pack>/<method snake>_test.go".
core::File IntegrationTestCaseFile(const IntegrationTestCaseData& data);

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
