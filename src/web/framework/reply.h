// The bytes of replies, as the service has always written them: a
// handler's reply with its headers in name order (compared without regard
// to case), its length, and whether the connection stays; the framework's
// own refusals with the reply headers first, in the order they were set.
#pragma once

#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "web/framework/message.h"

namespace quorvel::web::framework {

using WireReply = boost::beast::http::response<boost::beast::http::string_body>;

// How a connection goes on after a reply.
struct KeepAlive {
  int timeoutSeconds = 5;
  size_t maxRequests = 100;
};

// The reply to request (nullptr: a request line that could not be read)
// made of a handler's response. closing: the connection ends after it
// whatever the request asked (the last request the connection may carry).
WireReply HandlerReply(const Request* request, Response response, bool closing, const KeepAlive& keepAlive);

// Whether the connection ends after the reply to request.
bool ClosesAfter(const Request& request, bool closing);

// "HTTP/1.1 <status> <reason>", headers, "Connection: close", and text
// with a line end as a plain-text body (none when text is empty).
WireReply FrameworkReply(int status, const std::string& text, const HeaderList& headers);

// The bytes of reply as they go on the wire.
std::string ToBytes(const WireReply& reply);

}  // namespace quorvel::web::framework
