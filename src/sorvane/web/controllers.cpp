/*
 * Connects each controller method to its generator. The methods differ just in the record and the
 * generator word they give to Serve, which fills in an endpoint and hands it to ServeGeneration
 * with the request's context.
 */
#include "sorvane/web/controllers.h"

#include <string>

#include "sorvane/codegen/generate.h"
#include "sorvane/web/commands.h"
#include "web/generation.h"

namespace quorvel::sorvane::web {

namespace qweb = ::quorvel::web;

namespace {

void Serve(qweb::framework::Context& ctx, const qweb::RecordSpec& record, const std::string& word) {
  qweb::GenerationEndpoint endpoint;
  // A bare pointer suffices because the records live in statics that are never deleted.
  endpoint.record = &record;
  endpoint.readsCodePath = true;
  // The word is captured by copy, so the stored function does not depend on Serve's parameter.
  endpoint.generate = [word](const qweb::GenerationRequest& req) {
    return codegen::Generate(req.outDir, word, req.options);
  };
  qweb::ServeGeneration(ctx, endpoint);
}

}  // namespace

void SorvaneController::GenerateProjectSkeleton() { Serve(ctx_, GenerateProjectSkeletonCommand(), "go-project"); }
void SorvaneController::GenerateDomainModel() { Serve(ctx_, GenerateDomainModelCommand(), "domain"); }
void SorvaneController::GenerateApplicationService() {
  Serve(ctx_, GenerateApplicationServiceCommand(), "service");
}
void SorvaneController::GenerateHttpApi() { Serve(ctx_, GenerateHttpApiCommand(), "http"); }

}  // namespace quorvel::sorvane::web
