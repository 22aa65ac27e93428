#include "web/framework/event_loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <iostream>

#include "web/framework/task_queue.h"

namespace quorvel::web::framework {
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
    case 503: return "Service Unavailable";
  }
  return "Error";
}

void Address(const sockaddr_storage& addr, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    port = ntohs(a.sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
    inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
    port = ntohs(a.sin6_port);
  }
  ip = text;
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
  uint32_t watched = 0;
  bool registered = false;
  std::string remoteIp, localIp;
  int remotePort = 0, localPort = 0;
  Exchange exchange;
};

EventLoop::EventLoop(ListenSockets sockets, LoopLimits limits, HeaderList replyHeaders, ExchangeHandler handler)
    : sockets_(std::move(sockets)),
      limits_(limits),
      replyHeaders_(std::move(replyHeaders)),
      handler_(std::move(handler)) {
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventLoop::~EventLoop() {
  // No worker may still hold a connection when they go.
  if (workers_) workers_->shutdown();
  for (auto& [fd, c] : connections_) ::close(fd);
  for (int fd : sockets_.fds) ::close(fd);
  if (epoll_ >= 0) ::close(epoll_);
  if (wake_ >= 0) ::close(wake_);
}

void EventLoop::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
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
  auto add = [this](int fd) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    return epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0;
  };
  if (!add(wake_)) return base::Error{"serve: " + ErrnoText(errno)};
  for (int fd : sockets_.fds) {
    if (!add(fd)) return base::Error{"serve: " + ErrnoText(errno)};
  }
  workers_ = std::make_unique<ElasticTaskQueue>(limits_.maxWorkers);
  readBuffer_.resize(kReadChunk);

  std::vector<epoll_event> events(256);
  auto nextScan = Clock::now() + kScanInterval;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
    }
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
      for (int l : sockets_.fds) listening = listening || l == fd;
      if (listening) {
        Accept(fd);
        continue;
      }
      auto it = connections_.find(fd);
      if (it != connections_.end()) OnEvent(*it->second, events[static_cast<size_t>(i)].events);
    }
    const auto now = Clock::now();
    if (now >= nextScan) {
      CheckDeadlines(now);
      nextScan = now + kScanInterval;
    }
    closed_.clear();
  }
  // Requests in the workers' hands are finished; their replies are not sent.
  workers_->shutdown();
  return base::Ok();
}

void EventLoop::Accept(int listenFd) {
  while (connections_.size() < limits_.maxConnections) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      // Out of files or memory: try again in a moment rather than spin.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        PauseAccepting(Clock::now() + std::chrono::milliseconds(100));
      }
      return;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_unique<Connection>(fd, limits_.request);
    Address(peer, c->remoteIp, c->remotePort);
    sockaddr_storage local{};
    len = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) Address(local, c->localIp, c->localPort);
    c->deadline = Clock::now() + limits_.timeouts.requestLine;
    Connection& ref = *c;
    connections_[fd] = std::move(c);
    Watch(ref, EPOLLIN);
    // The request is often there already.
    ReadRequest(ref);
  }
  // Full: the system queues further connections until one closes.
  PauseAccepting(Clock::time_point::max());
}

void EventLoop::PauseAccepting(Clock::time_point until) {
  resumeAt_ = until;
  if (acceptPaused_) return;
  acceptPaused_ = true;
  for (int fd : sockets_.fds) {
    epoll_event ev{};
    ev.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev);
  }
}

void EventLoop::ResumeAccepting() {
  if (!acceptPaused_) return;
  acceptPaused_ = false;
  for (int fd : sockets_.fds) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev);
  }
}

void EventLoop::Watch(Connection& c, uint32_t events) {
  if (c.registered && c.watched == events) return;
  epoll_event ev{};
  ev.events = events;
  ev.data.fd = c.fd;
  if (epoll_ctl(epoll_, c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev) == 0) {
    c.registered = true;
    c.watched = events;
  }
}

void EventLoop::OnEvent(Connection& c, uint32_t events) {
  if (c.phase == Phase::kDispatched) {
    // A worker watches the connection again once its reply is out (see
    // Dispatch); this event may come before the loop took the reply back.
    TakeFinished();
    if (c.closed || c.phase == Phase::kDispatched) return;
  }
  switch (c.phase) {
    case Phase::kReading:
      if (!c.out.empty() && (events & EPOLLOUT)) {
        Flush(c);
        if (c.closed || c.phase != Phase::kReading) return;
      }
      if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) ReadRequest(c);
      return;
    case Phase::kWriting:
      if (events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) Flush(c);
      return;
    case Phase::kLingering: {
      for (;;) {
        const ssize_t n = recv(c.fd, readBuffer_.data(), readBuffer_.size(), 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        Close(c);
        return;
      }
    }
    case Phase::kDispatched:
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
  ex.localIp = c.localIp;
  ex.localPort = c.localPort;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ex.lastOnConnection = stopping_ || c.served + 1 >= limits_.maxRequestsPerConnection;
  }
  c.phase = Phase::kDispatched;
  // Out of the loop's sight until the worker hands it back.
  if (c.registered) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    c.registered = false;
  }
  Connection* conn = &c;
  workers_->enqueue([this, conn] {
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
    // With the reply out and the connection kept, its next request can be
    // read as soon as it comes; the loop learns of the reply at the latest
    // when that request's bytes arrive.
    const Exchange& done = conn->exchange;
    if (conn->out.empty() && conn->pending.empty() && conn->replySent == done.reply.size() && !done.close &&
        !done.lastOnConnection) {
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.fd = conn->fd;
      if (epoll_ctl(epoll_, EPOLL_CTL_ADD, conn->fd, &ev) == 0) {
        conn->registered = true;
        conn->watched = EPOLLIN;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.push_back(conn);
    }
    uint64_t one = 1;
    ssize_t ignored = ::write(wake_, &one, sizeof one);
    (void)ignored;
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
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      Watch(c, c.phase == Phase::kReading ? EPOLLIN | EPOLLOUT : EPOLLOUT);
      return;
    }
    if (n < 0) {
      Close(c);
      return;
    }
    c.outSent += static_cast<size_t>(n);
  }
  c.out.clear();
  c.outSent = 0;
  if (c.phase == Phase::kReading) {
    Watch(c, EPOLLIN);
    return;
  }
  if (c.phase != Phase::kWriting) return;
  if (c.closeAfterWrite) {
    StartLinger(c);
    return;
  }
  c.phase = Phase::kReading;
  c.deadline = Clock::now() + limits_.timeouts.keepAlive;
  Watch(c, EPOLLIN);
  if (!c.pending.empty()) {
    std::string next = std::move(c.pending);
    c.pending.clear();
    Consume(c, next);
  }
}

void EventLoop::StartLinger(Connection& c) {
  shutdown(c.fd, SHUT_WR);
  c.phase = Phase::kLingering;
  c.pending.clear();
  c.deadline = Clock::now() + limits_.timeouts.linger;
  Watch(c, EPOLLIN);
}

void EventLoop::Close(Connection& c) {
  if (c.closed) return;
  const int fd = c.fd;
  if (c.registered) epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  c.closed = true;
  // The record outlives this round of events, since callers up the stack
  // may still hold it; its number is free for the next connection at once.
  auto it = connections_.find(fd);
  if (it != connections_.end()) {
    closed_.push_back(std::move(it->second));
    connections_.erase(it);
  }
  if (acceptPaused_ && resumeAt_ == Clock::time_point::max()) ResumeAccepting();
}

void EventLoop::CheckDeadlines(Clock::time_point now) {
  if (acceptPaused_ && now >= resumeAt_) ResumeAccepting();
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
