// Cross-origin access: every reply lets pages of any origin read it, and
// preflight requests are answered before routing.
#pragma once

#include "web/framework/application.h"

namespace quorvel::web {

// A before-routing filter: sets the four Access-Control-Allow-* headers on
// the reply (so they go out with whatever reply follows, the framework's
// own 404, 413 and 500 included) and answers OPTIONS requests on any path
// with status 200 and the text "options support".
framework::Filter AllowCors();

}  // namespace quorvel::web
