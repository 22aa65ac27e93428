#include "web/framework/context.h"

#include "web/framework/json_encode.h"

namespace quorvel::web::framework {

std::string Context::Header(const std::string& name) const {
  return request_.get_header_value(name);
}

std::string Context::Query(const std::string& name) const {
  return request_.get_param_value(name);
}

const std::string* Context::FindData(const std::string& key) const {
  auto it = data_.find(key);
  return it == data_.end() ? nullptr : &it->second;
}

void Context::SetHeader(const std::string& name, const std::string& value) {
  // Replaces a header the reply started with (Application::SetReplyHeaders).
  response_.headers.erase(name);
  response_.set_header(name, value);
}

void Context::ServeJson(const nlohmann::json& value, int status) {
  Reply(status, EncodeJson(value), "application/json; charset=utf-8");
}

void Context::Reply(int status, std::string body, const std::string& contentType) {
  response_.status = status;
  response_.set_content(body, contentType);
  written_ = true;
}

void Context::ReplyInternalError() {
  response_.status = 500;
  response_.body.clear();
  response_.headers.erase("Content-Type");
  response_.headers.erase("Content-Length");
  written_ = true;
}

}  // namespace quorvel::web::framework
