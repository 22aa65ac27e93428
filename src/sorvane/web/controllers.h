// The Go service module's web controller: one POST handler per generator.
#pragma once

#include "web/framework/context.h"

namespace quorvel::sorvane::web {

// Made for each request of its routes; holds the request's context.
class SorvaneController {
 public:
  explicit SorvaneController(::quorvel::web::framework::Context& ctx) : ctx_(ctx) {}

  void GenerateProjectSkeleton();     // "go-project"
  void GenerateDomainModel();         // "domain"
  void GenerateApplicationService();  // "service"
  void GenerateHttpApi();             // "http"

 private:
  ::quorvel::web::framework::Context& ctx_;
};

}  // namespace quorvel::sorvane::web
