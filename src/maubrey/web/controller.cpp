#include "maubrey/web/controller.h"

#include <sys/stat.h>

#include "maubrey/codegen/generate.h"
#include "maubrey/web/commands.h"
#include "platform/files/walk.h"
#include "platform/gopath/gopath.h"
#include "morvath/web/beego/filters/request_body.h"
#include "morvath/web/beego/utils/response.h"
#include "web/generation.h"

namespace quorvel::maubrey::web {

namespace qweb = ::quorvel::web;
namespace files = ::quorvel::platform::files;
namespace gopath = ::quorvel::platform::gopath;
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
    // exists, and any failure is ignored. The parent is reached by the
    // walk bounded by the folder root, so a link in the package that leads
    // out of the root makes nothing outside.
    const files::WalkRules rules{files::ReadBound(), false, 0777};
    for (const char* suffix : {"/schemas", "/services", "/api", "/api/http"}) {
      auto path = gopath::Abs(request.zintsPath + request.zintName + suffix);
      if (!path) continue;
      files::Place parent;
      files::WalkFailure failure;
      if (!files::OpenFolder(gopath::Dir(*path), rules, parent, failure)) continue;
      // An entry already there, a link included, is left as it is.
      (void)::mkdirat(parent.folder.fd(), gopath::Base(*path).c_str(), 0777);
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
