#include "web/framework/connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <iostream>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>

#include "web/framework/request_target.h"

namespace quorvel::web::framework {

namespace asio = ::boost::asio;
namespace http = ::boost::beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr size_t kReadChunk = 64u << 10;
constexpr const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// The methods the service has always taken; any other is a request line
// it cannot read.
bool KnownMethod(std::string_view m) {
  for (const char* known : {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"}) {
    if (m == known) return true;
  }
  return false;
}

std::string Limit(size_t n) { return std::to_string(n) + " bytes"; }

std::string_view View(boost::beast::string_view s) { return std::string_view(s.data(), s.size()); }

KeepAlive KeepAliveOf(const ServerLimits& limits) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.timeouts.keepAlive).count();
  return KeepAlive{static_cast<int>(std::max<decltype(seconds)>(1, seconds)), limits.maxRequestsPerConnection};
}

}  // namespace

Connection::Connection(tcp::socket socket, ConnectionShared& shared)
    : socket_(std::move(socket)),
      shared_(shared),
      strand_(asio::make_strand(socket_.get_executor())),
      timer_(strand_),
      scanner_(shared.limits.request),
      chunkHeader_([this](std::uint64_t, boost::beast::string_view extensions, error_code& ec) {
        // Chunk extensions are read and dropped; all of them together are
        // held to the head's limit.
        framing_ += extensions.size();
        if (framing_ > shared_.limits.request.maxHead) ec = http::error::header_limit;
      }) {}

Connection::~Connection() {
  if (!ended_ && shared_.ended) shared_.ended();
}

void Connection::Start() {
  asio::dispatch(strand_, [self = shared_from_this()] {
    error_code ignored;
    self->socket_.non_blocking(true, ignored);
    // Replies go out without waiting for the client's acknowledgement of
    // the bytes before.
    self->socket_.set_option(tcp::no_delay(true), ignored);
    self->Arm(self->shared_.limits.timeouts.requestLine);
    // The request is often there already.
    self->OnReadable(error_code());
  });
}

void Connection::Arm(std::chrono::milliseconds after) {
  deadline_ = Clock::now() + after;
  // A wait already out for this moment or an earlier one serves: when it
  // ends it looks at the deadline and waits on. Most deadlines move later.
  if (timerSet_ && timerAt_ <= deadline_) return;
  timerSet_ = true;
  timerAt_ = deadline_;
  const unsigned round = ++timerRound_;
  timer_.expires_at(timerAt_);
  timer_.async_wait(asio::bind_executor(strand_, [self = shared_from_this(), round](const error_code& ec) {
    if (round != self->timerRound_) return;
    self->timerSet_ = false;
    if (ec || self->phase_ == Phase::kClosed) return;
    if (self->deadline_ == Clock::time_point::max()) return;
    if (Clock::now() < self->deadline_) {
      self->Arm(std::chrono::duration_cast<std::chrono::milliseconds>(self->deadline_ - Clock::now()) +
                std::chrono::milliseconds(1));
      return;
    }
    self->OnDeadline();
  }));
}

void Connection::Disarm() { deadline_ = Clock::time_point::max(); }

void Connection::OnDeadline() {
  switch (phase_) {
    case Phase::kReading:
      if (started_ && !writing_) {
        // Part of a request came, too slowly: say so before closing.
        Refuse(408, "request timeout: the request was not received in time");
      } else {
        Close();
      }
      return;
    case Phase::kWriting:
    case Phase::kLingering:
      Close();
      return;
    case Phase::kDispatched:
    case Phase::kClosed:
      return;
  }
}

void Connection::WaitReadable() {
  if (reading_) {
    // OnReadable reads on once the bytes at hand are taken.
    wantInput_ = true;
    return;
  }
  if (waiting_ || phase_ == Phase::kClosed) return;
  waiting_ = true;
  socket_.async_wait(tcp::socket::wait_read,
                     asio::bind_executor(strand_, [self = shared_from_this()](const error_code& ec) {
                       self->waiting_ = false;
                       if (ec == asio::error::operation_aborted) return;
                       self->OnReadable(ec);
                     }));
}

void Connection::OnReadable(const error_code& waitError) {
  if (phase_ != Phase::kReading && phase_ != Phase::kLingering) return;
  if (waitError) {
    Close();
    return;
  }
  // One buffer per thread: an idle connection holds no room of its own.
  // Each piece is taken in before the next is read, so what waits unparsed
  // stays within a piece or a head.
  thread_local std::string chunk(kReadChunk, '\0');
  for (;;) {
    error_code ec;
    const size_t n = socket_.read_some(asio::buffer(chunk.data(), chunk.size()), ec);
    if (ec == asio::error::would_block) break;
    if (ec || n == 0) {
      // The client went away, or closed its side before a whole request:
      // there is no one to answer.
      Close();
      return;
    }
    // A client that sends as fast as the loop reads would keep this loop
    // to itself: after a full piece the loop's other connections, and this
    // one's deadline, get their turn before the next read.
    const bool more = n == chunk.size();
    if (phase_ != Phase::kLingering) {
      input_.append(chunk.data(), n);
      reading_ = true;
      wantInput_ = false;
      Process();
      reading_ = false;
      // The request is whole, refused or waiting for an interim reply.
      if (!wantInput_) return;
    }
    if (more) {
      asio::post(strand_, [self = shared_from_this()] { self->OnReadable(error_code()); });
      return;
    }
  }
  if (phase_ == Phase::kLingering || phase_ == Phase::kReading) WaitReadable();
}

void Connection::Process() {
  if (phase_ != Phase::kReading || writing_) return;
  const Timeouts& t = shared_.limits.timeouts;
  if (!started_ && !input_.empty()) {
    started_ = true;
    // A fresh connection's clock runs from its start; a kept-alive one
    // waited idle until now.
    if (!fresh_) Arm(t.requestLine);
  }
  if (!parser_) {
    const HeadScanner::State before = scanner_.state();
    const HeadScanner::State state = scanner_.Scan(input_);
    if (state == HeadScanner::State::kFailed) {
      Refuse(scanner_.FailureStatus(), scanner_.FailureText());
      return;
    }
    if (before == HeadScanner::State::kRequestLine && state != HeadScanner::State::kRequestLine) Arm(t.headers);
    if (state != HeadScanner::State::kDone) {
      WaitReadable();
      return;
    }
    // The empty line before the request line is no part of it.
    input_.erase(0, scanner_.Skipped());
    parser_.emplace();
    framing_ = 0;
    parser_->on_chunk_header(chunkHeader_);
    parser_->header_limit(static_cast<std::uint32_t>(shared_.limits.request.maxHead));
    parser_->body_limit(shared_.limits.request.maxBody);
    parser_->eager(true);
  }
  Feed();
}

void Connection::Feed() {
  error_code ec;
  size_t used = 0;
  while (used < input_.size() && !parser_->is_done()) {
    const size_t n = parser_->put(asio::buffer(input_.data() + used, input_.size() - used), ec);
    used += n;
    if (ec == http::error::need_more) {
      ec = {};
      break;
    }
    if (ec || n == 0) break;
  }
  input_.erase(0, used);
  // A body's worth of room goes back once the body is taken.
  if (input_.empty() && input_.capacity() > kReadChunk) input_ = std::string();
  if (ec) {
    ParseFailed(ec);
    return;
  }
  if (!parser_->is_done() && parser_->is_header_done() && input_.size() > shared_.limits.request.maxHead) {
    // What waits unparsed inside a body is a chunk-size line or the trailer
    // (the parser takes chunk data as it comes): either is held to the
    // head's limit, or one client could fill the memory with one line.
    Refuse(431, "request header fields too large: the limit is " + Limit(shared_.limits.request.maxHead));
    return;
  }
  if (parser_->is_header_done() && !headerChecked_) {
    headerChecked_ = true;
    const auto& head = parser_->get();
    if (!KnownMethod(View(head.method_string())) || (head.version() != 10 && head.version() != 11)) {
      RefuseRequestLine();
      return;
    }
    // One Host, the authority every HTTP/1.1 request names; two could be
    // read differently by a hop on the way.
    const size_t hosts = head.count(http::field::host);
    if (hosts > 1) {
      Refuse(400, "bad request: more than one Host header");
      return;
    }
    if (hosts == 0 && head.version() == 11) {
      Refuse(400, "bad request: no Host header");
      return;
    }
    if (!parser_->is_done()) {
      Arm(shared_.limits.timeouts.body);
      // Clients that write the head and the body apart hold the body back
      // until the head is acknowledged; the system would wait for a reply
      // to carry that acknowledgement, and both sides would wait 40 ms.
      int yes = 1;
      ::setsockopt(socket_.native_handle(), IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof yes);
    }
  }
  if (parser_->is_done()) {
    Dispatch();
    return;
  }
  if (parser_->is_header_done() && scanner_.ExpectsContinue() && !continueSent_) {
    SendContinue();
    return;
  }
  WaitReadable();
}

void Connection::ParseFailed(const error_code& ec) {
  using E = http::error;
  const RequestLimits& limits = shared_.limits.request;
  if (ec == E::bad_method || ec == E::bad_target || ec == E::bad_version) {
    RefuseRequestLine();
  } else if (ec == E::bad_field) {
    Refuse(400, "bad request: a header line is not a field name, a colon and a value");
  } else if (ec == E::bad_value) {
    Refuse(400, "bad request: a header value holds a control character");
  } else if (ec == E::bad_line_ending) {
    Refuse(400, "bad request: a CR that does not end a line");
  } else if (ec == E::body_limit) {
    Refuse(413, "request body too large: the limit is " + Limit(limits.maxBody));
  } else if (ec == E::header_limit) {
    Refuse(431, "request header fields too large: the limit is " + Limit(limits.maxHead));
  } else if (ec == E::bad_content_length) {
    Refuse(400, "bad request: invalid Content-Length");
  } else if (ec == E::bad_transfer_encoding) {
    Refuse(400, "bad request: unsupported Transfer-Encoding");
  } else if (ec == E::bad_chunk || ec == E::bad_chunk_extension) {
    Refuse(400, "bad request: invalid chunked framing");
  } else {
    Refuse(400, "bad request: " + ec.message());
  }
}

void Connection::Dispatch() {
  auto message = parser_->release();
  parser_.reset();
  Request request;
  request.method = std::string(View(message.method_string()));
  request.target = std::string(View(message.target()));
  request.version = static_cast<int>(message.version());
  for (const auto& field : message) {
    // "Expect" was answered while the body came in.
    std::string name(View(field.name_string()));
    if (field.value().empty() || EqualFold(name, "Expect")) continue;
    request.headers.emplace_back(std::move(name), std::string(View(field.value())));
  }
  request.body = std::move(message.body());
  if (!ReadTarget(OriginForm(request.target), request.path, request.params)) {
    Refuse(400, "bad request: the request target holds more than one query string");
    return;
  }
  const bool closing = shared_.stopping || served_ + 1 >= shared_.limits.maxRequestsPerConnection;
  phase_ = Phase::kDispatched;
  // No deadline while a worker has the request.
  Disarm();
  shared_.workers->enqueue([self = shared_from_this(), request = std::move(request), closing]() mutable {
    ConnectionShared& shared = self->shared_;
    Response response;
    response.headers = shared.replyHeaders;
    WireReply reply;
    bool close = true;
    try {
      shared.handler(request, response);
      reply = HandlerReply(&request, std::move(response), closing, KeepAliveOf(shared.limits));
      close = ClosesAfter(request, closing);
    } catch (const std::exception& e) {
      std::cerr << "web: internal error: " + std::string(e.what()) + "\n" << std::flush;
      reply = FrameworkReply(500, "", shared.replyHeaders);
    }
    // Most replies fit the socket's buffer: sending them here, while the
    // connection is still this worker's (nothing else touches the socket
    // while a worker has the request), spares the client a wait for the
    // I/O threads, which send what is left.
    std::string bytes = ToBytes(reply);
    // The reply's body now lives in bytes alone.
    reply = WireReply();
    size_t sent = 0;
    error_code ec;
    while (sent < bytes.size() && !ec) sent += self->socket_.write_some(asio::buffer(bytes.data() + sent, bytes.size() - sent), ec);
    // The client that waits for the end of the connection learns it now.
    if (sent == bytes.size() && close) self->socket_.shutdown(tcp::socket::shutdown_send, ec);
    asio::post(self->strand_, [self, bytes = std::move(bytes), sent, close]() mutable {
      self->Send(std::move(bytes), sent, close);
    });
  });
}

void Connection::SendContinue() {
  continueSent_ = true;
  writing_ = true;
  asio::async_write(socket_, asio::buffer(kContinue, sizeof kContinue - 1),
                    asio::bind_executor(strand_, [self = shared_from_this()](const error_code& ec, size_t) {
                      self->writing_ = false;
                      if (ec) {
                        self->Close();
                        return;
                      }
                      if (self->phase_ != Phase::kReading) return;
                      self->Process();
                      if (self->phase_ == Phase::kReading) self->WaitReadable();
                    }));
}

void Connection::Send(std::string bytes, size_t sent, bool close) {
  if (phase_ == Phase::kClosed) return;
  phase_ = Phase::kWriting;
  if (waiting_) {
    error_code ignored;
    socket_.cancel(ignored);
  }
  if (sent >= bytes.size()) {
    OnSent(error_code(), close);
    return;
  }
  Arm(shared_.limits.timeouts.write);
  auto owned = std::make_shared<std::string>(std::move(bytes));
  writing_ = true;
  asio::async_write(socket_, asio::buffer(owned->data() + sent, owned->size() - sent),
                    asio::bind_executor(strand_, [self = shared_from_this(), owned, close](const error_code& ec, size_t) {
                      self->writing_ = false;
                      self->OnSent(ec, close);
                    }));
}

void Connection::OnSent(const error_code& ec, bool close) {
  if (phase_ == Phase::kClosed) return;
  if (ec) {
    Close();
    return;
  }
  if (close) {
    Linger();
    return;
  }
  NextRequest();
}

void Connection::NextRequest() {
  ++served_;
  fresh_ = false;
  started_ = false;
  headerChecked_ = false;
  continueSent_ = false;
  scanner_ = HeadScanner(shared_.limits.request);
  phase_ = Phase::kReading;
  Arm(shared_.limits.timeouts.keepAlive);
  // Bytes that came after the last request are the next one's.
  if (!input_.empty()) {
    Process();
    return;
  }
  WaitReadable();
}

void Connection::Refuse(int status, const std::string& text) {
  // Whatever is still to come of this request is not read as a request.
  input_.clear();
  parser_.reset();
  Send(ToBytes(FrameworkReply(status, text, shared_.replyHeaders)), 0, true);
}

void Connection::RefuseRequestLine() {
  Refuse(400, "bad request: the request line is not a known method, a target and HTTP/1.0 or HTTP/1.1");
}

void Connection::Linger() {
  // The client reads the reply to its end, then closes; input it sent
  // meanwhile is dropped rather than answered by a reset.
  phase_ = Phase::kLingering;
  input_.clear();
  error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_send, ignored);
  Arm(shared_.limits.timeouts.linger);
  WaitReadable();
}

void Connection::Close() {
  if (phase_ == Phase::kClosed) return;
  phase_ = Phase::kClosed;
  ++timerRound_;
  timerSet_ = false;
  timer_.cancel();
  error_code ignored;
  socket_.close(ignored);
  if (!ended_) {
    ended_ = true;
    if (shared_.ended) shared_.ended();
  }
}

}  // namespace quorvel::web::framework
