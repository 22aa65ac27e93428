/*
 * Binds the design-file paths to controller methods. RegisterRoutes gives Route a path and a
 * member pointer, and Route installs a POST handler that calls that method.
 */
#include "maubrey/web/routers.h"

#include <memory>

#include "maubrey/web/controller.h"
#include "web/server.h"

namespace quorvel::maubrey::web {

namespace {

using Operation = void (MaubreyController::*)(::quorvel::web::framework::Context&);

void Route(const char* path, Operation op) {
  // The handler captures the shared pointer by value, which keeps the controller alive after Route
  // has returned.
  auto controller = std::make_shared<MaubreyController>();
  ::quorvel::web::App().Post(path, [controller, op](::quorvel::web::framework::Context& ctx) {
    ((*controller).*op)(ctx);
  });
}

}  // namespace

void RegisterRoutes() {
  Route("/zint-dsl/project", &MaubreyController::GenerateDslProject);
  Route("/zint-dsl/attribute", &MaubreyController::GenerateDslAttribute);
  Route("/zint-dsl/schema", &MaubreyController::GenerateDslSchema);
  Route("/zint-dsl/service", &MaubreyController::GenerateDslService);
  Route("/zint-dsl/api", &MaubreyController::GenerateDslApi);
}

}  // namespace quorvel::maubrey::web
