/*
 * Binds the four POST paths to controller methods. Each handler makes a temporary controller
 * around the request's context, so no controller state passes from one request to the next.
 */
#include "sorvane/web/routers.h"

#include "sorvane/web/controllers.h"
#include "web/server.h"

namespace quorvel::sorvane::web {

namespace framework = ::quorvel::web::framework;

// framework::Application throws on a duplicate route or one added after Bind.
void InitRouters() {
  auto& app = ::quorvel::web::App();
  app.Post("/sorvane/project", [](framework::Context& ctx) { SorvaneController(ctx).GenerateProjectSkeleton(); });
  app.Post("/sorvane/domain", [](framework::Context& ctx) { SorvaneController(ctx).GenerateDomainModel(); });
  app.Post("/sorvane/service",
           [](framework::Context& ctx) { SorvaneController(ctx).GenerateApplicationService(); });
  app.Post("/sorvane/api/http", [](framework::Context& ctx) { SorvaneController(ctx).GenerateHttpApi(); });
}

}  // namespace quorvel::sorvane::web
