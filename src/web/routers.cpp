/*
 * Binds the help controllers' methods to GET paths on the application from App(), which the
 * generator modules also register on, and installs the request-body and cross-origin filters
 * there. Route adapts a controller method to the handler type the application takes. Nothing is
 * served here; ListenAndServe later serves the same application.
 */
#include "web/routers.h"

#include "morvath/web/beego/filters/request_body.h"
#include "web/help_controllers.h"
#include "web/middleware.h"
#include "web/server.h"

namespace quorvel::web {
namespace {

// Each request gets its own controller; controllers have no state.
template <typename Controller>
framework::Handler Route(void (Controller::*operation)(framework::Context&)) {
  // Captured by value because the handler runs after Route has returned, when a reference to the
  // parameter would dangle.
  return [operation](framework::Context& ctx) {
    Controller controller;
    (controller.*operation)(ctx);
  };
}

}  // namespace

void RegisterConstantHelpRoutes() {
  auto& app = App();
  // Controller is deduced from the member pointer, here ConstantHelpController, so a new route
  // needs only its path and method.
  app.Get("/help/attribute/primitive-types", Route(&ConstantHelpController::ListPrimitiveType));
  app.Get("/help/domain/types", Route(&ConstantHelpController::ListDomainModelType));
  app.Get("/help/web-frameworks", Route(&ConstantHelpController::ListWebFramework));
  app.Get("/help/persistent-frameworks", Route(&ConstantHelpController::ListPersistentFramework));
  app.Get("/help/mom-frameworks", Route(&ConstantHelpController::ListMomFramework));
  app.Get("/help/attribute/types", Route(&ConstantHelpController::ListAttributeType));
  app.Get("/help/deploy-ways", Route(&ConstantHelpController::ListDeployWay));
}

void RegisterDslHelpRoutes() {
  auto& app = App();
  app.Get("/help/attributes", Route(&DslHelpController::ListAttribute));
  app.Get("/help/schemas", Route(&DslHelpController::ListSchema));
  app.Get("/help/services", Route(&DslHelpController::ListService));
  app.Get("/help/service/methods", Route(&DslHelpController::ListServiceMethod));
  app.Get("/help/api/http/routers", Route(&DslHelpController::ListHttpRouter));
}

void InsertFilters() {
  auto& app = App();
  app.InsertFilter("/*", framework::FilterPosition::kBeforeExec, morvath::web::beego::filters::CreateRequestBodyFilter());
  app.InsertFilter("*", framework::FilterPosition::kBeforeRouter, AllowCors());
  app.SetReplyHeaders(CorsHeaders());
}

}  // namespace quorvel::web
