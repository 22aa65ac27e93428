#include "web/framework/application.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <thread>

#include "web/framework/listen_socket.h"

namespace quorvel::web::framework {

namespace base = ::quorvel::platform::base;

namespace {

void LogInternalError(const httplib::Request& req, const std::string& what) {
  std::ostringstream line;
  line << "web: " << req.method << " " << req.path << ": internal error: " << what << "\n";
  std::cerr << line.str() << std::flush;
}

std::string CurrentExceptionText(std::exception_ptr ep) {
  try {
    if (ep) std::rethrow_exception(ep);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown exception";
}

void ReplyInternalError(httplib::Response& res) {
  res.status = 500;
  res.body.clear();
  res.headers.erase("Content-Type");
  res.headers.erase("Content-Length");
}

bool EqualFold(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// One request as the library reads it: the head from the exchange, the
// reply into it.
class ExchangeStream : public httplib::Stream {
 public:
  explicit ExchangeStream(Exchange& ex) : ex_(ex) {}
  bool is_readable() const override { return read_ < ex_.head.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, ex_.head.size() - read_);
    std::memcpy(ptr, ex_.head.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    ex_.reply.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = ex_.remoteIp;
    port = ex_.remotePort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ip.clear();
    port = 0;
    if (getsockname(ex_.socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
    SocketAddress(addr, ip, port);
  }
  // No socket: the library would refuse numbers beyond what select()
  // takes, and nothing here waits on one.
  socket_t socket() const override { return -1; }

 private:
  Exchange& ex_;
  size_t read_ = 0;
};

// As many open files as the system lets the process have, for connections.
size_t OpenFileLimit() {
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return 1024;
  if (rl.rlim_cur < rl.rlim_max) {
    rlimit raised = rl;
    raised.rlim_cur = rl.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) rl = raised;
  }
  return rl.rlim_cur == RLIM_INFINITY ? static_cast<size_t>(1) << 20 : static_cast<size_t>(rl.rlim_cur);
}

}  // namespace

// The library's request processing, driven from an exchange instead of a
// socket of its own.
class Application::Processor : public httplib::Server {
 public:
  bool Process(httplib::Stream& strm, bool closeConnection, bool& connectionClosed,
               const std::function<void(httplib::Request&)>& setup) {
    return process_request(strm, closeConnection, connectionClosed, setup);
  }
};

bool PatternMatches(const std::string& pattern, const std::string& path) {
  if (pattern == "*" || pattern == "/*") return true;
  if (!pattern.empty() && pattern.back() == '*') {
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  }
  return pattern == path;
}

Application::Application() = default;

Application::~Application() {
  Stop();
  for (int fd : sockets_.fds) ::close(fd);
}

void Application::Get(const std::string& path, Handler handler) { AddRoute("GET", path, std::move(handler)); }

void Application::Post(const std::string& path, Handler handler) { AddRoute("POST", path, std::move(handler)); }

void Application::AddRoute(const std::string& method, const std::string& path, Handler handler) {
  if (bound_) throw base::InternalError("web route registered after serving started: " + method + " " + path);
  if (HasRoute(method, path)) {
    throw base::InternalError("web route registered twice: " + method + " " + path);
  }
  routes_.push_back(Route{method, path, std::move(handler)});
}

bool Application::HasRoute(const std::string& method, const std::string& path) const {
  return FindRoute(method, path) != nullptr;
}

void Application::InsertFilter(const std::string& pattern, FilterPosition position, Filter filter) {
  // Workers read the filter list without a lock.
  if (bound_) throw base::InternalError("web filter inserted after serving started: " + pattern);
  filters_.push_back(FilterEntry{pattern, position, std::move(filter)});
}

const Application::Route* Application::FindRoute(const std::string& method, const std::string& path) const {
  for (const auto& r : routes_) {
    if (r.method == method && r.path == path) return &r;
  }
  return nullptr;
}

void Application::SetReplyHeaders(HeaderList headers) {
  if (bound_) throw base::InternalError("web reply headers set after serving started");
  replyHeaders_ = std::move(headers);
}

bool Application::RunFilters(FilterPosition position, Context& ctx) const {
  for (const auto& f : filters_) {
    if (f.position != position || !PatternMatches(f.pattern, ctx.Path())) continue;
    f.filter(ctx);
    if (ctx.Written()) return true;
  }
  return false;
}

void Application::Dispatch(Context& ctx) const {
  if (RunFilters(FilterPosition::kBeforeRouter, ctx)) return;
  // A HEAD request is a GET request whose reply goes without its body.
  const std::string& method = ctx.Method() == "HEAD" ? std::string("GET") : ctx.Method();
  const Route* route = FindRoute(method, ctx.Path());
  if (route == nullptr) {
    ctx.Response().status = 404;
    return;
  }
  if (RunFilters(FilterPosition::kBeforeExec, ctx)) return;
  route->handler(ctx);
}

void Application::Configure(Processor& processor) const {
  httplib::Headers headers;
  for (const auto& [name, value] : replyHeaders_) headers.emplace(name, value);
  processor.set_default_headers(std::move(headers));
  processor.set_keep_alive_max_count(limits_.maxRequestsPerConnection);
  processor.set_keep_alive_timeout(
      std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(limits_.timeouts.keepAlive).count()));

  // Routing is done here, before the library would read a body of its own:
  // the body came whole with the exchange.
  processor.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    Context ctx(req, res);
    try {
      Dispatch(ctx);
    } catch (...) {
      LogInternalError(req, CurrentExceptionText(std::current_exception()));
      ctx.ReplyInternalError();
    }
    return httplib::Server::HandlerResponse::Handled;
  });

  // Exceptions outside the handlers above (the library's own code).
  processor.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    LogInternalError(req, CurrentExceptionText(ep));
    ReplyInternalError(res);
  });
}

void Application::Answer(Processor& processor, Exchange& ex) const {
  bool parsed = false;
  bool connectionClosed = false;
  ExchangeStream stream(ex);
  processor.Process(stream, ex.lastOnConnection, connectionClosed, [&ex, &parsed](httplib::Request& req) {
    parsed = true;
    // The header values as they were sent; the library's own copies are
    // percent-decoded. "Expect" was answered while the body came in.
    req.headers.clear();
    for (auto& [name, value] : ex.headers) {
      if (!EqualFold(name, "Expect")) req.headers.emplace(std::move(name), std::move(value));
    }
    req.body = std::move(ex.body);
    // Replies are whole: a Range header does not cut them.
    req.ranges.clear();
  });
  // A head the library refused (a request line that does not parse) says
  // nothing reliable about the connection.
  ex.close = connectionClosed || !parsed;
}

base::Result<int> Application::Bind(const std::vector<std::string>& hosts, int port) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!loops_.empty()) {
    return base::Error{"listen tcp " + HostPort(hosts.empty() ? "" : hosts.front(), port) + ": already serving"};
  }
  auto sockets = Listen(hosts, port);
  if (!sockets.ok()) return sockets.error();
  for (int fd : sockets_.fds) ::close(fd);
  sockets_ = std::move(*sockets);
  addresses_ = sockets_.addresses;
  stopRequested_ = false;
  bound_ = true;
  return sockets_.port;
}

std::vector<std::string> Application::Addresses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return addresses_;
}

base::Status Application::Serve() {
  Processor processor;
  Configure(processor);
  // Loops share the connections; a loop that the system keeps waiting for
  // a moment then holds up only its share.
  const size_t loopCount = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
  LoopLimits limits = limits_;
  // A few files stay for the listening sockets, logs and the files that
  // generation writes.
  const size_t files = OpenFileLimit();
  limits.maxConnections = std::min(limits.maxConnections, files > 128 ? files - 128 : files / 2);
  ElasticTaskQueue workers(limits.maxWorkers);
  std::atomic<size_t> connections{0};
  std::vector<std::unique_ptr<EventLoop>> loops;
  ListenSockets sockets;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopRequested_) return base::Ok();
    if (sockets_.fds.empty()) return base::Error{"serve: no bound address"};
    sockets = std::move(sockets_);
    sockets_ = ListenSockets{};
    for (size_t i = 0; i < loopCount; ++i) {
      loops.push_back(std::make_unique<EventLoop>(sockets.fds, limits, replyHeaders_,
                                                  [this, &processor](Exchange& ex) { Answer(processor, ex); },
                                                  workers, connections));
      loops_.push_back(loops.back().get());
    }
  }
  std::vector<base::Status> results(loops.size());
  std::vector<std::thread> threads;
  for (size_t i = 1; i < loops.size(); ++i) {
    threads.emplace_back([&, i] {
      results[i] = loops[i]->Run();
      // One loop that cannot serve ends them all.
      if (!results[i].ok()) Stop();
    });
  }
  results[0] = loops[0]->Run();
  if (!results[0].ok()) Stop();
  for (auto& t : threads) t.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loops_.clear();
  }
  // The workers finish what they hold before the loops and their
  // connections go.
  workers.shutdown();
  loops.clear();
  for (int fd : sockets.fds) ::close(fd);
  for (const auto& r : results) {
    if (!r.ok()) return r;
  }
  return base::Ok();
}

void Application::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopRequested_ = true;
  for (EventLoop* loop : loops_) loop->Stop();
}

}  // namespace quorvel::web::framework
