// The web service linked into the program.
#include "cmd/cmd.h"
#include "maubrey/web/routers.h"
#include "pellion/web/routers.h"
#include "sorvane/web/routers.h"
#include "web/routers.h"
#include "web/server.h"
#include "web_service.h"

namespace quorvel {

void StartUpWebService(int, char**) {
  // ListenAndServe is passed, not called: it blocks while serving, so the routes and filters below
  // must be in place before `http` runs it.
  cmd::SetHttpRunner(web::ListenAndServe);
  pellion::web::RegisterRoutes();
  sorvane::web::InitRouters();
  maubrey::web::RegisterRoutes();
  web::RegisterConstantHelpRoutes();
  web::RegisterDslHelpRoutes();
  web::InsertFilters();
}

}  // namespace quorvel
