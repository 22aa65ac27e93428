#include "web/generation.h"

#include <mutex>

#include "morvath/web/beego/filters/request_body.h"
#include "morvath/web/beego/utils/response.h"
#include "platform/config/settings.h"
#include "web/folder_root.h"
#include "web/server.h"

namespace quorvel::web {
namespace {

namespace utils = morvath::web::beego::utils;

// Every folder the request names, read or written, inside the folder root.
base::Status CheckFolders(const GenerationRequest& request, bool readsCodePath) {
  if (auto st = CheckRequestFolder("X-Zints-Path", request.zintsPath + request.zintName); !st.ok()) return st;
  if (!readsCodePath) return base::Ok();
  if (auto st = CheckRequestFolder("X-Code-Path", request.codePath); !st.ok()) return st;
  return CheckRequestFolder("X-Code-Path", request.outDir);
}

}  // namespace

void ServeGeneration(framework::Context& ctx, const GenerationEndpoint& endpoint) {
  if (endpoint.record == nullptr || !endpoint.generate) {
    throw base::InternalError("generator endpoint " + ctx.Path() + " lacks its record or its generation");
  }
  GenerationRequest request;
  request.zintsPath = ctx.Header("X-Zints-Path");
  request.zintName = ctx.Header("X-Zint-Name");
  if (endpoint.readsCodePath) request.codePath = ctx.Header("X-Code-Path");

  Record record(*endpoint.record);
  if (const std::string* body = ctx.FindData(morvath::web::beego::filters::kRequestBodyKey)) {
    DecodeJson(*body, record);
  }
  base::Status valid = ValidateCommand(record);
  if (!valid.ok()) {
    ctx.ServeJSON(utils::ResponseFailure(501, valid.error().message));
    return;
  }
  request.record = &record;
  request.options = record.Options();
  request.outDir = (endpoint.readsCodePath ? request.codePath : request.zintsPath) + request.zintName;
  if (base::Status inside = CheckFolders(request, endpoint.readsCodePath); !inside.ok()) {
    ctx.ServeJSON(utils::ResponseFailure(501, inside.error().message));
    return;
  }

  utils::JsonResponse reply;
  {
    // Released on every way out, a thrown internal error included.
    std::lock_guard<std::mutex> lock(GenerationLock());
    auto& settings = platform::config::Settings();
    settings.Set("zintsPath", request.zintsPath);
    if (endpoint.readsCodePath) settings.Set("codePath", request.codePath);
    settings.Set("zintName", request.zintName);

    auto paths = endpoint.generate(request);
    if (!paths.ok()) {
      reply = utils::ResponseFailure(500, paths.error().message);
    } else {
      nlohmann::json data = nlohmann::json::object();
      data["filePaths"] = nlohmann::json::array();
      for (const auto& p : *paths) data["filePaths"].push_back(p);
      reply = utils::ResponseData(ctx, std::move(data));
    }
  }
  ctx.ServeJSON(reply);
}

void RegisterGenerationRoute(const std::string& path, GenerationEndpoint endpoint) {
  App().Post(path, [endpoint = std::move(endpoint)](framework::Context& ctx) { ServeGeneration(ctx, endpoint); });
}

}  // namespace quorvel::web
