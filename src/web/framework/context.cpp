/*
 * Fills in the reply held by reference: both Reply, which ServeJson goes through, and
 * ReplyInternalError overwrite status and body, so a later answer replaces an earlier one.
 */
#include "web/framework/context.h"

#include "web/framework/json_encode.h"

namespace quorvel::web::framework {

const std::string* Context::FindData(const std::string& key) const {
  // The pointer leads into the map's own string, so storing under the same key again changes it.
  auto it = data_.find(key);
  return it == data_.end() ? nullptr : &it->second;
}

void Context::ServeJson(const nlohmann::json& value, int status) {
  Reply(status, EncodeJson(value), "application/json; charset=utf-8");
}

void Context::Reply(int status, std::string body, const std::string& contentType) {
  response_.status = status;
  response_.body = std::move(body);
  response_.SetHeader("Content-Type", contentType);
  written_ = true;
}

void Context::ReplyInternalError() {
  response_.status = 500;
  response_.body.clear();
  response_.EraseHeader("Content-Type");
  written_ = true;
}

}  // namespace quorvel::web::framework
