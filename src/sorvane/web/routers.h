// Start-up of the Go service module's routes on the one web application.
#pragma once

namespace quorvel::sorvane::web {

// POST "/sorvane/project", "/sorvane/domain", "/sorvane/service" and
// "/sorvane/api/http", in this order, each with a controller of its own per
// request. Called once at start-up, after the OpenAPI module's routes and
// before the design-file module's.
void InitRouters();

}  // namespace quorvel::sorvane::web
