#include "web/framework/reply.h"

#include <algorithm>
#include <cctype>

#include <sstream>

#include <boost/beast/http/status.hpp>
#include <boost/beast/http/write.hpp>

namespace quorvel::web::framework {

namespace http = ::boost::beast::http;

namespace {

bool LessFold(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

WireReply StatusOnly(int status) {
  WireReply reply;
  reply.version(11);
  reply.result(static_cast<unsigned>(status));
  reply.reason(http::obsolete_reason(static_cast<http::status>(status)));
  return reply;
}

// The request's Connection tokens ask to close, in any case and anywhere
// in the list.
bool AsksToClose(const Request& request) { return request.HasToken("Connection", "close"); }

// An HTTP/1.0 message with a Transfer-Encoding has framing that an older
// hop may have read differently: its connection is not reused.
bool FaultyFraming(const Request& request) {
  return request.version == 10 && !request.Header("Transfer-Encoding").empty();
}

}  // namespace

bool ClosesAfter(const Request& request, bool closing) {
  if (closing || AsksToClose(request) || FaultyFraming(request)) return true;
  return request.version == 10 && !request.HasToken("Connection", "keep-alive");
}

WireReply HandlerReply(const Request* request, Response response, bool closing, const KeepAlive& keepAlive) {
  HeaderList headers = std::move(response.headers);
  if (closing || (request != nullptr && (AsksToClose(*request) || FaultyFraming(*request)))) {
    headers.emplace_back("Connection", "close");
  } else {
    headers.emplace_back("Keep-Alive", "timeout=" + std::to_string(keepAlive.timeoutSeconds) +
                                           ", max=" + std::to_string(keepAlive.maxRequests));
  }
  headers.emplace_back("Content-Length", std::to_string(response.body.size()));
  const bool head = request != nullptr && request->method == "HEAD";
  if (head) headers.emplace_back("Accept-Ranges", "bytes");
  std::stable_sort(headers.begin(), headers.end(), [](const auto& a, const auto& b) { return LessFold(a.first, b.first); });

  WireReply reply = StatusOnly(response.status);
  for (const auto& [name, value] : headers) reply.insert(name, value);
  // A HEAD reply tells the length of the body it leaves out.
  if (!head) reply.body() = std::move(response.body);
  return reply;
}

WireReply FrameworkReply(int status, const std::string& text, const HeaderList& headers) {
  WireReply reply = StatusOnly(status);
  for (const auto& [name, value] : headers) reply.insert(name, value);
  const std::string body = text.empty() ? text : text + "\n";
  reply.insert("Connection", "close");
  reply.insert("Content-Length", std::to_string(body.size()));
  if (!body.empty()) reply.insert("Content-Type", "text/plain; charset=utf-8");
  reply.body() = body;
  return reply;
}

std::string ToBytes(const WireReply& reply) {
  // The head through a stream, the body appended once into room made for
  // it: a reply of some MiB is not copied through a growing stream.
  std::ostringstream head;
  head << reply.base();
  std::string out = std::move(head).str();
  out.reserve(out.size() + reply.body().size());
  out += reply.body();
  return out;
}

}  // namespace quorvel::web::framework
