// The OpenAPI module's web layer: the request record, the controller and
// its route.
#pragma once

#include "web/framework/context.h"
#include "web/record.h"

namespace quorvel::pellion::web {

// GenerateOpenapiCommand: Version, JSON key "version", required.
const ::quorvel::web::RecordSpec& GenerateOpenapiCommand();

class PellionController {
 public:
  // POST /pellion/openapi: the shared generator-endpoint steps with the
  // word "openapi" and the option map {"version": Version}.
  static void GenerateOpenapi(::quorvel::web::framework::Context& ctx);
};

// Start-up: registers POST "/pellion/openapi".
void RegisterRoutes();

}  // namespace quorvel::pellion::web
