// Cross-origin access: every reply lets pages of any origin read it, and
// preflight requests are answered before routing.
#pragma once

#include "web/framework/application.h"

namespace quorvel::web {

// The four Access-Control-Allow-* headers, in the order they are set.
const framework::HeaderList& CorsHeaders();

// A before-routing filter: sets the four headers on the reply and answers
// OPTIONS requests on any path with status 200 and the text "options
// support". The framework's own replies that come before any filter (a
// request that cannot be read) carry the same headers through
// Application::SetReplyHeaders.
framework::Filter AllowCors();

}  // namespace quorvel::web
