// The JSON envelope every endpoint answers with: "code" and "msg", and
// "data" on success.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "web/framework/context.h"

namespace quorvel::morvath::web::beego::utils {

// A JSON object; keys come out sorted when it is served.
using JsonResponse = nlohmann::json;

// The success envelope: "code" 0, "msg" "ok", "data" the given value.
JsonResponse ResponseData(quorvel::web::framework::Context& ctx, nlohmann::json data);

// A failure envelope: the given code and message, no "data".
JsonResponse ResponseFailure(int code, const std::string& msg);

}  // namespace quorvel::morvath::web::beego::utils
