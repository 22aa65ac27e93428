// Routes of the design-file module on the process's web application.
#pragma once

namespace quorvel::maubrey::web {

// POST /zint-dsl/project, /zint-dsl/attribute, /zint-dsl/schema,
// /zint-dsl/service and /zint-dsl/api, in this order, each with its own
// controller.
void RegisterRoutes();

}  // namespace quorvel::maubrey::web
