// The design-file endpoints. Each follows the shared steps of a generator
// endpoint with the headers "X-Zints-Path" and "X-Zint-Name" only and the
// package folder as output folder; a record whose required fields are set
// but whose names cannot name design files is refused like an invalid one
// (code 501), before anything is stored or written.
#pragma once

#include "web/framework/context.h"

namespace quorvel::maubrey::web {

class MaubreyController {
 public:
  // POST /zint-dsl/project; afterwards, whether the generation succeeded or
  // not, the package's folders schemas, services, api and api/http are made
  // where missing (not reported).
  void GenerateDslProject(::quorvel::web::framework::Context& ctx);
  // POST /zint-dsl/attribute
  void GenerateDslAttribute(::quorvel::web::framework::Context& ctx);
  // POST /zint-dsl/schema
  void GenerateDslSchema(::quorvel::web::framework::Context& ctx);
  // POST /zint-dsl/service
  void GenerateDslService(::quorvel::web::framework::Context& ctx);
  // POST /zint-dsl/api
  void GenerateDslApi(::quorvel::web::framework::Context& ctx);
};

}  // namespace quorvel::maubrey::web
