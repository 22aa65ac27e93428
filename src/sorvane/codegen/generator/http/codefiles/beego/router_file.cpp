/*
 * Builds the Go file that registers one service's endpoints with beego, and provides the base path
 * and route lookups that the integration tests share. RouterData::LoadFrom turns the endpoints
 * into pairs of path and method mapping, in design order, and RouterFile renders one beego.Router
 * call for each pair.
 */
#include "codegen/naming.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/http/codefiles/beego/beego.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace section = ::quorvel::codegen::golang::section;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// The paths are quoted in C++: a design path is free text, and a quote or a
// line break in it must not end the Go string early.
constexpr std::string_view kRouterInitTemplate = R"tmpl(func init() {
{{- range .RouterMaps }}
	beego.Router({{ .RootPathLiteral }}, &controllers.{{ $.FirstUpperName }}Controller{}, {{ .MappingMethodLiteral }})
{{- end }}
}
)tmpl";

// "{id}" becomes ":id": beego writes path parameters with a leading colon.
std::string BeegoPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    // Only the braces are touched: "/orders/{id}/items" becomes "/orders/:id/items".
    if (c == '{') out += ':';
    else if (c != '}') out += c;
  }
  return out;
}

// Needed before CamelCase so that the method's case in the design does not matter: "GET" and "get"
// both end as "Get".
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

// Further base paths are ignored. The router and the tests both call this, so they agree on the
// prefix.
base::Result<std::string> FirstBasePath(const expr::HTTPServiceExpr& svc) {
  if (svc.Paths.empty()) return base::Error{"http服务" + platform::gostr::Quote(svc.Name()) + "没有基础路径"};
  return svc.Paths.front();
}

// A null first entry counts as no route, so callers may dereference a successful result without
// checking it.
base::Result<const expr::RouteExpr*> FirstRoute(const expr::HTTPEndpointExpr& endpoint) {
  if (endpoint.Routes.empty() || endpoint.Routes.front() == nullptr) {
    return base::Error{"http接口" + platform::gostr::Quote(endpoint.Name()) + "没有路由"};
  }
  return static_cast<const expr::RouteExpr*>(endpoint.Routes.front());
}

// Stops at the first endpoint without a route and returns its error; the pairs gathered so far
// remain, so the object must not be used then.
base::Status RouterData::LoadFrom(const expr::HTTPServiceExpr& svc, const expr::ProjectExpr* project) {
  SnakeCaseName = ::quorvel::codegen::SnakeCase(svc.Name());
  ProjectRepository = project ? project->Repository : std::string();
  FirstLowerName = svc.Name();
  FirstUpperName = ::quorvel::codegen::CamelCase(svc.Name(), true, false);
  RouterMaps.clear();
  auto basePath = FirstBasePath(svc);
  if (!basePath) return basePath.error();
  for (const expr::HTTPEndpointExpr* endpoint : svc.HTTPEndpoints) {
    auto route = FirstRoute(*endpoint);
    if (!route) return route.error();
    routerMap m;
    m.RootPath = BeegoPath(*basePath + (*route)->Path);
    // Beego expects the HTTP method, a colon and the controller method: "GET" and endpoint
    // "getOrder" give "Get:GetOrder".
    m.MappingMethod = ::quorvel::codegen::CamelCase(Lower((*route)->Method), true, false) + ":" +
                      ::quorvel::codegen::CamelCase(endpoint->Name(), true, false);
    RouterMaps.push_back(std::move(m));
  }
  return {};
}

std::string routerMap::RootPathLiteral() const { return platform::gostr::Quote(RootPath); }

std::string routerMap::MappingMethodLiteral() const { return platform::gostr::Quote(MappingMethod); }

// The package is always "routers", and the file name keeps services apart: "order" gives
// order_router.go.
core::File RouterFile(const RouterData& data) {
  return SkipExistFile(
      platform::gostr::Format("pkg/port/beego/routers/%s_router.go", data.SnakeCaseName),
      {section::Header("", "routers",
                       {LibraryImport(Library::Beego),
                        section::SimpleImport(ProjectPath(data.ProjectRepository, "/pkg/port/beego/controllers"))}),
       Section("router-init-func", kRouterInitTemplate, tmpl::ValueOf(data))});
}

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
