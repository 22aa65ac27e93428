/*
 * Builds the JSON envelopes as objects; the payload is moved in, and a failure leaves the key
 * "data" out instead of setting it to null.
 */
#include "morvath/web/beego/utils/response.h"

namespace quorvel::morvath::web::beego::utils {

JsonResponse ResponseData(quorvel::web::framework::Context&, nlohmann::json data) {
  JsonResponse r = nlohmann::json::object();
  r["code"] = 0;
  r["msg"] = "ok";
  r["data"] = std::move(data);
  return r;
}

JsonResponse ResponseFailure(int code, const std::string& msg) {
  JsonResponse r = nlohmann::json::object();
  r["code"] = code;
  r["msg"] = msg;
  return r;
}

}  // namespace quorvel::morvath::web::beego::utils
