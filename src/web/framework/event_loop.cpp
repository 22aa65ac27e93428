#include "web/framework/event_loop.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <iostream>

namespace quorvel::web::framework {

namespace base = ::quorvel::platform::base;

namespace {

constexpr size_t kReadChunk = 64u << 10;
constexpr auto kScanInterval = std::chrono::milliseconds(200);
constexpr const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

const char* Reason(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
  }
  return "Error";
}

}  // namespace

std::string FrameworkReply(int status, const std::string& text, const HeaderList& headers) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  const std::string body = text.empty() ? text : text + "\n";
  out += "Connection: close\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  if (!body.empty()) out += "Content-Type: text/plain; charset=utf-8\r\n";
  out += "\r\n";
  out += body;
  return out;
}

enum class Phase {
  kReading,     // a request is being read (or awaited)
  kDispatched,  // a worker has it; the loop does not touch the connection
  kWriting,     // the reply is going out
  kLingering,   // refused: reading and dropping input until the client ends
};

struct EventLoop::Connection {
  Connection(int fd, const RequestLimits& limits) : fd(fd), reader(limits) {}

  int fd;
  Phase phase = Phase::kReading;
  RequestReader reader;
  RequestReader::State seen = RequestReader::State::kRequestLine;
  bool started = false;  // a byte of the current request has come
  bool fresh = true;     // no request served yet
  size_t served = 0;
  std::string pending;  // bytes that came after the current request
  std::string out;
  size_t outSent = 0;
  size_t replySent = 0;  // of exchange.reply, by the worker
  bool closeAfterWrite = false;
  bool continueSent = false;
  bool closed = false;
  Clock::time_point deadline;
  bool refused = false;  // answered without reading the whole request
  std::string remoteIp;
  int remotePort = 0;
  Exchange exchange;
};

EventLoop::EventLoop(std::vector<int> listenFds, LoopLimits limits, HeaderList replyHeaders, ExchangeHandler handler,
                     ElasticTaskQueue& workers, std::atomic<size_t>& connections)
    : listenFds_(std::move(listenFds)),
      limits_(limits),
      replyHeaders_(std::move(replyHeaders)),
      handler_(std::move(handler)),
      workers_(workers),
      openConnections_(connections) {
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventLoop::~EventLoop() {
  for (auto& [fd, c] : connections_) ::close(fd);
  openConnections_ -= connections_.size();
  if (epoll_ >= 0) ::close(epoll_);
  if (wake_ >= 0) ::close(wake_);
}

void EventLoop::Stop() {
  stopping_ = true;
  if (wake_ >= 0) {
    uint64_t one = 1;
    ssize_t ignored = ::write(wake_, &one, sizeof one);
    (void)ignored;
  }
}

base::Status EventLoop::Run() {
  if (wake_ < 0) return base::Error{"serve: " + ErrnoText(errno)};
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return base::Error{"serve: " + ErrnoText(errno)};
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = wake_;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev) != 0) return base::Error{"serve: " + ErrnoText(errno)};
  acceptPaused_ = true;
  ResumeAccepting();
  if (acceptPaused_) return base::Error{"serve: " + ErrnoText(errno)};
  readBuffer_.resize(kReadChunk);

  std::vector<epoll_event> events(256);
  auto nextScan = Clock::now() + kScanInterval;
  while (!stopping_) {
    const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                             static_cast<int>(kScanInterval.count()));
    if (n < 0 && errno != EINTR) return base::Error{"serve: " + ErrnoText(errno)};
    for (int i = 0; i < n; ++i) {
      const int fd = events[static_cast<size_t>(i)].data.fd;
      if (fd == wake_) {
        uint64_t count;
        while (::read(wake_, &count, sizeof count) > 0) {
        }
        TakeFinished();
        continue;
      }
      bool listening = false;
      for (int l : listenFds_) listening = listening || l == fd;
      if (listening) {
        Accept(fd);
        continue;
      }
      auto it = connections_.find(fd);
      if (it != connections_.end()) OnEvent(*it->second);
    }
    const auto now = Clock::now();
    if (now >= nextScan) {
      CheckDeadlines(now);
      nextScan = now + kScanInterval;
    }
    closed_.clear();
  }
  return base::Ok();
}

void EventLoop::Accept(int listenFd) {
  // A few at a time: the socket stays ready, and the next are taken by
  // whichever loop the system wakes, so a burst is spread over the loops.
  for (int taken = 0; taken < 8; ++taken) {
    // A place among the open connections first, then the connection.
    size_t open = openConnections_.load();
    while (open < limits_.maxConnections && !openConnections_.compare_exchange_weak(open, open + 1)) {
    }
    if (open >= limits_.maxConnections) break;
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      --openConnections_;
      errno = err;
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      // Out of files or memory: try again in a moment rather than spin.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        PauseAccepting(Clock::now() + std::chrono::milliseconds(100));
      }
      return;
    }
    auto c = std::make_unique<Connection>(fd, limits_.request);
    SocketAddress(peer, c->remoteIp, c->remotePort);
    c->deadline = Clock::now() + limits_.timeouts.requestLine;
    // Watched once for its whole life, for changes only: whoever handles
    // the connection reads or writes until the system says "would block".
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.fd = fd;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(fd);
      --openConnections_;
      continue;
    }
    Connection& ref = *c;
    connections_[fd] = std::move(c);
    // The request is often there already.
    ReadRequest(ref);
  }
  // Full: the system queues further connections until one closes.
  if (openConnections_.load() >= limits_.maxConnections) PauseAccepting(Clock::time_point::max());
}

void EventLoop::PauseAccepting(Clock::time_point until) {
  resumeAt_ = until;
  if (acceptPaused_) return;
  acceptPaused_ = true;
  for (int fd : listenFds_) epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
}

void EventLoop::ResumeAccepting() {
  if (!acceptPaused_) return;
  for (int fd : listenFds_) {
    // One of the loops that share the socket is woken for a connection.
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.fd = fd;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0 && errno != EEXIST) return;
  }
  acceptPaused_ = false;
}

void EventLoop::OnEvent(Connection& c) {
  switch (c.phase) {
    case Phase::kReading:
      if (!c.out.empty()) {
        Flush(c);
        if (c.closed || c.phase != Phase::kReading) return;
      }
      ReadRequest(c);
      return;
    case Phase::kWriting:
      Flush(c);
      return;
    case Phase::kLingering:
      Drain(c);
      return;
    case Phase::kDispatched:
      // The next request may come before the loop took the reply back;
      // taking it back reads what came.
      TakeFinished();
      return;
  }
}

void EventLoop::Drain(Connection& c) {
  for (;;) {
    const ssize_t n = recv(c.fd, readBuffer_.data(), readBuffer_.size(), 0);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    Close(c);
    return;
  }
}

void EventLoop::ReadRequest(Connection& c) {
  std::vector<char>& buf = readBuffer_;
  for (;;) {
    const ssize_t n = recv(c.fd, buf.data(), buf.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      // The client went away, or closed its side before a whole request:
      // there is no one to answer.
      Close(c);
      return;
    }
    Consume(c, std::string_view(buf.data(), static_cast<size_t>(n)));
    if (c.closed || c.phase != Phase::kReading) return;
    if (c.reader.state() == RequestReader::State::kBody) {
      // Clients that write the head and the body apart hold the body back
      // until the head is acknowledged; the system would wait for a reply
      // to carry that acknowledgement, and both sides would wait 40 ms.
      int yes = 1;
      setsockopt(c.fd, IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof yes);
    }
  }
}

void EventLoop::Consume(Connection& c, std::string_view data) {
  const size_t used = c.reader.Feed(data);
  const RequestReader::State state = c.reader.state();
  if (used < data.size() && state == RequestReader::State::kDone) c.pending.append(data.substr(used));
  AfterFeed(c);
}

void EventLoop::AfterFeed(Connection& c) {
  using State = RequestReader::State;
  const auto now = Clock::now();
  const State state = c.reader.state();
  if (!c.started && c.reader.Started()) {
    c.started = true;
    // A fresh connection's clock runs from its start; a kept-alive one
    // waited idle until now.
    if (!c.fresh) c.deadline = now + limits_.timeouts.requestLine;
  }
  if (state == c.seen) return;
  c.seen = state;
  switch (state) {
    case State::kRequestLine:
      return;
    case State::kHeaders:
      c.deadline = now + limits_.timeouts.headers;
      return;
    case State::kBody:
      c.deadline = now + limits_.timeouts.body;
      if (c.reader.ExpectsContinue() && !c.continueSent) {
        c.continueSent = true;
        c.out += kContinue;
        Flush(c);
      }
      return;
    case State::kDone:
      Dispatch(c);
      return;
    case State::kFailed:
      Refuse(c, c.reader.FailureStatus(), c.reader.FailureText());
      return;
  }
}

void EventLoop::Dispatch(Connection& c) {
  Exchange& ex = c.exchange;
  ex = Exchange{};
  ex.head = std::move(c.reader.Head());
  ex.headers = std::move(c.reader.Headers());
  ex.body = std::move(c.reader.Body());
  ex.remoteIp = c.remoteIp;
  ex.remotePort = c.remotePort;
  ex.socket = c.fd;
  ex.lastOnConnection = stopping_ || c.served + 1 >= limits_.maxRequestsPerConnection;
  // The loop leaves the connection alone until the worker hands it back.
  c.phase = Phase::kDispatched;
  Connection* conn = &c;
  workers_.enqueue([this, conn] {
    try {
      handler_(conn->exchange);
    } catch (const std::exception& e) {
      std::cerr << "web: internal error: " + std::string(e.what()) + "\n" << std::flush;
      conn->exchange.reply = FrameworkReply(500, "", replyHeaders_);
      conn->exchange.close = true;
    }
    // Most replies fit the socket's buffer: sending them here, while the
    // connection is still this worker's, spares the client a wait for the
    // loop. The loop sends what is left.
    if (conn->out.empty()) {
      const std::string& reply = conn->exchange.reply;
      while (conn->replySent < reply.size()) {
        const ssize_t n = send(conn->fd, reply.data() + conn->replySent, reply.size() - conn->replySent,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        conn->replySent += static_cast<size_t>(n);
      }
    }
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // One wake-up for all that finish before the loop looks.
      wake = finished_.empty();
      finished_.push_back(conn);
    }
    if (wake) {
      uint64_t one = 1;
      ssize_t ignored = ::write(wake_, &one, sizeof one);
      (void)ignored;
    }
  });
}

void EventLoop::TakeFinished() {
  std::vector<Connection*> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done.swap(finished_);
  }
  for (Connection* c : done) {
    if (c->out.empty()) {
      c->out = std::move(c->exchange.reply);
      c->outSent = c->replySent;
    } else {
      c->out += c->exchange.reply;
    }
    c->replySent = 0;
    c->closeAfterWrite = c->exchange.close || c->exchange.lastOnConnection;
    c->exchange = Exchange{};
    c->reader = RequestReader(limits_.request);
    c->seen = RequestReader::State::kRequestLine;
    c->started = false;
    c->continueSent = false;
    c->fresh = false;
    ++c->served;
    c->phase = Phase::kWriting;
    c->deadline = Clock::now() + limits_.timeouts.write;
    Flush(*c);
  }
}

void EventLoop::Refuse(Connection& c, int status, const std::string& text) {
  // Whatever is still to come of this request is not read as a request.
  c.pending.clear();
  c.refused = true;
  c.out += FrameworkReply(status, text, replyHeaders_);
  c.closeAfterWrite = true;
  c.phase = Phase::kWriting;
  c.deadline = Clock::now() + limits_.timeouts.write;
  Flush(c);
}

void EventLoop::Flush(Connection& c) {
  while (c.outSent < c.out.size()) {
    const ssize_t n = send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // The system tells when there is room again.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) {
      Close(c);
      return;
    }
    c.outSent += static_cast<size_t>(n);
  }
  c.out.clear();
  c.outSent = 0;
  if (c.phase != Phase::kWriting) return;
  if (c.closeAfterWrite) {
    // Closing with unread input would reset the connection, and the client
    // could lose the reply; a client that sent nothing more can be closed
    // at once.
    char probe;
    const ssize_t n = c.refused || !c.pending.empty() ? 1 : recv(c.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
      Close(c);
    } else {
      StartLinger(c);
    }
    return;
  }
  c.phase = Phase::kReading;
  c.deadline = Clock::now() + limits_.timeouts.keepAlive;
  if (!c.pending.empty()) {
    std::string next = std::move(c.pending);
    c.pending.clear();
    Consume(c, next);
    if (c.closed || c.phase != Phase::kReading) return;
  }
  // What came while the request was handled gave no new signal.
  ReadRequest(c);
}

void EventLoop::StartLinger(Connection& c) {
  shutdown(c.fd, SHUT_WR);
  c.phase = Phase::kLingering;
  c.pending.clear();
  c.deadline = Clock::now() + limits_.timeouts.linger;
  Drain(c);
}

void EventLoop::Close(Connection& c) {
  if (c.closed) return;
  const int fd = c.fd;
  ::close(fd);  // which also ends its watch
  c.closed = true;
  // The record outlives this round of events, since callers up the stack
  // may still hold it; its number is free for the next connection at once.
  auto it = connections_.find(fd);
  if (it != connections_.end()) {
    closed_.push_back(std::move(it->second));
    connections_.erase(it);
    --openConnections_;
  }
  if (acceptPaused_ && resumeAt_ == Clock::time_point::max()) ResumeAccepting();
}

void EventLoop::CheckDeadlines(Clock::time_point now) {
  // Paused for want of files, or because all loops together were full: a
  // connection another loop closed frees a place for this one too.
  if (acceptPaused_ && (now >= resumeAt_ || openConnections_.load() < limits_.maxConnections)) ResumeAccepting();
  std::vector<Connection*> late;
  for (auto& [fd, c] : connections_) {
    if (c->phase != Phase::kDispatched && now >= c->deadline) late.push_back(c.get());
  }
  for (Connection* c : late) {
    if (c->phase == Phase::kReading && c->started) {
      // Part of a request came, too slowly: say so before closing.
      c->deadline = now + limits_.timeouts.write;
      Refuse(*c, 408, "request timeout: the request was not received in time");
    } else {
      Close(*c);
    }
  }
}

}  // namespace quorvel::web::framework
