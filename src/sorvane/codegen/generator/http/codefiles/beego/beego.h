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
};

struct RouterData {
  std::string SnakeCaseName;
  std::string ProjectRepository;
  std::string FirstLowerName;
  std::string FirstUpperName;
  std::vector<routerMap> RouterMaps;

  platform::base::Status LoadFrom(const dsl::expr::HTTPServiceExpr& svc, const dsl::expr::ProjectExpr* project);
  platform::tmpl::Value ToValue() const;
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

  platform::tmpl::Value ToValue() const;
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

  platform::tmpl::Value ToValue() const;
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
  platform::tmpl::Value ToValue() const;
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
  platform::tmpl::Value ToValue() const;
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
