// Keeps the raw body of a request in the request's data store, so handlers
// decode it from one place whatever the framework did with the body.
#pragma once

#include "web/framework/application.h"

namespace quorvel::morvath::web::beego::filters {

// The data key under which the body is kept.
inline constexpr const char* kRequestBodyKey = "requestBody";

// A filter for every routed request: stores the framework's copy of the body
// when it has a non-empty one; otherwise, for POST and PUT, the (empty)
// body; for other methods nothing.
quorvel::web::framework::Filter CreateRequestBodyFilter();

}  // namespace quorvel::morvath::web::beego::filters
