/*
 * Maps one POST route onto the shared generation code: the handler passes on a single endpoint,
 * built on first use, that joins the request's record spec to a callback turning the request's
 * options into a generator call.
 */
#include "pellion/web/routers.h"

#include "pellion/codegen/generate.h"
#include "web/generation.h"
#include "web/server.h"

namespace quorvel::pellion::web {

namespace qweb = ::quorvel::web;

namespace {

const qweb::GenerationEndpoint& Endpoint() {
  static const qweb::GenerationEndpoint endpoint{
      &GenerateOpenapiCommand(), /*readsCodePath=*/true, [](const qweb::GenerationRequest& req) {
        ::quorvel::codegen::Options options;
        for (const auto& [k, v] : req.options) {
          // The visit assigns the value under its own type; key = k makes a copy because lambdas
          // before C++20 cannot capture a structured binding directly.
          std::visit([&, key = k](const auto& x) { options[key] = x; }, v);
        }
        return ::quorvel::pellion::codegen::Generate(req.outDir, "openapi", options);
      }};
  return endpoint;
}

}  // namespace

const qweb::RecordSpec& GenerateOpenapiCommand() {
  static const qweb::RecordSpec spec{"GenerateOpenapiCommand",
                                     {{"Version", "version", qweb::FieldKind::kString, true}}};
  return spec;
}

void PellionController::GenerateOpenapi(qweb::framework::Context& ctx) { qweb::ServeGeneration(ctx, Endpoint()); }

void RegisterRoutes() { qweb::App().Post("/pellion/openapi", &PellionController::GenerateOpenapi); }

}  // namespace quorvel::pellion::web
