#include "maubrey/web/controller.h"

#include <sys/stat.h>

#include "maubrey/codegen/generate.h"
#include "maubrey/web/commands.h"
#include "morvath/web/beego/filters/request_body.h"
#include "morvath/web/beego/utils/response.h"
#include "web/generation.h"

namespace quorvel::maubrey::web {

namespace qweb = ::quorvel::web;
using qweb::framework::Context;

namespace {

qweb::GenerateFn Word(const std::string& word) {
  return [word](const qweb::GenerationRequest& request) {
    return codegen::Generate(request.outDir, word, request.options);
  };
}

// The shared steps, with the file-name rules checked right after the
// record's own validation.
void Serve(Context& ctx, const std::string& word, const qweb::RecordSpec& spec, qweb::GenerateFn generate) {
  qweb::Record record(spec);
  if (const std::string* body = ctx.FindData(morvath::web::beego::filters::kRequestBodyKey)) {
    qweb::DecodeJson(*body, record);
  }
  if (qweb::ValidateCommand(record).ok()) {
    if (auto names = ValidateNames(word, record); !names.ok()) {
      ctx.ServeJson(morvath::web::beego::utils::ResponseFailure(501, names.error().message));
      return;
    }
  }
  qweb::ServeGeneration(ctx, qweb::GenerationEndpoint{&spec, false, std::move(generate)});
}

}  // namespace

void MaubreyController::GenerateDslProject(Context& ctx) {
  Serve(ctx, "project", GenerateDslProjectCommand(), [](const qweb::GenerationRequest& request) {
    auto result = codegen::Generate(request.outDir, "project", request.options);
    // The folders a design package needs; each one only where its parent
    // exists, and any failure is ignored.
    for (const char* suffix : {"/schemas", "/services", "/api", "/api/http"}) {
      const std::string path = request.zintsPath + request.zintName + suffix;
      struct stat st;
      if (stat(path.c_str(), &st) != 0) (void)mkdir(path.c_str(), 0777);
    }
    return result;
  });
}

void MaubreyController::GenerateDslAttribute(Context& ctx) {
  Serve(ctx, "attribute", GenerateDslAttributeCommand(), Word("attribute"));
}

void MaubreyController::GenerateDslSchema(Context& ctx) {
  Serve(ctx, "schema", GenerateDslSchemaCommand(), Word("schema"));
}

void MaubreyController::GenerateDslService(Context& ctx) {
  Serve(ctx, "service", GenerateDslServiceCommand(), Word("service"));
}

void MaubreyController::GenerateDslApi(Context& ctx) { Serve(ctx, "api", GenerateDslApiCommand(), Word("api")); }

}  // namespace quorvel::maubrey::web
