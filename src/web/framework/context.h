// One request as the handlers and filters of the web application see it:
// the request, the reply being built, and a small store of per-request values
// that filters leave for the handler.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "web/framework/message.h"

namespace quorvel::web::framework {

class Context {
 public:
  Context(const framework::Request& request, framework::Response& response)
      : request_(request), response_(response) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  const std::string& Method() const { return request_.method; }
  // The request path without the query string, percent-decoded.
  const std::string& Path() const { return request_.path; }
  // The first value of a request header (names compared without regard to
  // case); "" when the header is absent.
  std::string Header(const std::string& name) const { return request_.Header(name); }
  // The first value of a query-string parameter; "" when absent.
  std::string Query(const std::string& name) const { return request_.Param(name); }
  // The request body as it was sent, whatever its content type; empty when
  // the request declared none (no Content-Length, no chunks).
  const std::string& Body() const { return request_.body; }

  // Per-request values: raw bytes under a key; Find gives nullptr when
  // nothing is stored under the key.
  void SetData(const std::string& key, std::string bytes) { data_[key] = std::move(bytes); }
  const std::string* FindData(const std::string& key) const;

  // Sets a reply header, replacing any value it had.
  void SetHeader(const std::string& name, const std::string& value) { response_.SetHeader(name, value); }
  // Answers with the compact JSON text of value (json_encode.h).
  void ServeJson(const nlohmann::json& value, int status = 200);
  void Reply(int status, std::string body, const std::string& contentType);
  // Replaces whatever was built with status 500 and an empty body; headers
  // set before (the cross-origin ones) stay, the content type goes.
  void ReplyInternalError();
  // True once a reply was written through this context; a filter that
  // writes one ends the request.
  bool Written() const { return written_; }

  const framework::Request& Request() const { return request_; }
  framework::Response& Response() { return response_; }

 private:
  const framework::Request& request_;
  framework::Response& response_;
  std::map<std::string, std::string> data_;
  bool written_ = false;
};

}  // namespace quorvel::web::framework
