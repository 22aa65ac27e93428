// Start-up of the web layer's own routes and filters. The program entry
// calls them once each, after the generator modules have registered their
// routes: RegisterConstantHelpRoutes, RegisterDslHelpRoutes, InsertFilters.
#pragma once

namespace quorvel::web {

// GET /help/attribute/primitive-types, /help/domain/types,
// /help/web-frameworks, /help/persistent-frameworks, /help/mom-frameworks,
// /help/attribute/types, /help/deploy-ways, in this order.
void RegisterConstantHelpRoutes();

// GET /help/attributes, /help/schemas, /help/services,
// /help/service/methods, /help/api/http/routers, in this order.
void RegisterDslHelpRoutes();

// The request-body filter for "/*" before the handler runs, then the
// cross-origin filter for "*" before routing; the cross-origin headers also
// go out with the framework's own replies.
void InsertFilters();

}  // namespace quorvel::web
