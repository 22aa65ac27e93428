// Reads every HTTP API file of the design package into the root's HTTP
// binding: one HTTP service per file, bound to a service read before, with
// its base path and, per listed method, an endpoint with routes, parameters,
// the empty-body marker and responses.
#pragma once

#include "dsl/engine/engine.h"
#include "dsl/parser/reader_support.h"
#include "dsl/expr/http.h"
#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::dsl::parser {

class HttpApiParser : public engine::Parser, public engine::BaseParser, public SharedReading {
 public:
  platform::base::Status Parse() override;
};

// A new route from a route map (its Endpoint not yet set): the last of get,
// head, post, put, delete, options, trace, connect, patch that is present.
// Only a value of the wrong kind (not a map, a non-text path) fails.
platform::base::Result<expr::RouteExpr*> extractRouteExprFromRouteMetadata(
    const ::quorvel::platform::yaml::Node& route);

// The parameter mapped attribute of an HTTP service, endpoint, mapped
// attribute or the design root, made when missing; null for anything else.
expr::MappedAttributeExpr* params(engine::Expression* e);

}  // namespace quorvel::dsl::parser
