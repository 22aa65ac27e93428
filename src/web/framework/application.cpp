#include "web/framework/application.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iostream>
#include <sstream>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

namespace quorvel::web::framework {

namespace base = ::quorvel::platform::base;
namespace asio = ::boost::asio;
using tcp = asio::ip::tcp;

namespace {

void LogInternalError(const Request& req, const std::string& what) {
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

// Takes connections on the listening sockets while fewer than the limit
// are open; beyond it the system queues them until one closes.
class AcceptLoop {
 public:
  // acceptors: every listening socket once for each loop, so that whichever
  // loop the system wakes first takes the connection and serves it.
  AcceptLoop(std::vector<tcp::acceptor*> acceptors, ConnectionShared& shared, size_t maxConnections)
      : acceptors_(std::move(acceptors)), shared_(shared), max_(maxConnections) {}

  void Start() {
    for (size_t i = 0; i < acceptors_.size(); ++i) Arm(i);
  }

  // A connection ended: its place goes to the next one.
  void Ended() {
    std::vector<size_t> resume;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --open_;
      if (stopped_) return;
      resume.swap(paused_);
    }
    for (size_t i : resume) Arm(i);
  }

  void StopAccepting() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }

 private:
  void Arm(size_t i) {
    {
      // A place among the open connections first, then the connection.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopped_) return;
      if (open_ >= max_) {
        paused_.push_back(i);
        return;
      }
      ++open_;
    }
    acceptors_[i]->async_accept([this, i](const boost::system::error_code& ec, tcp::socket socket) {
          if (ec) {
            Release();
            if (ec == asio::error::operation_aborted) return;
            // Out of files or memory: try again in a moment rather than spin.
            const int err = ec.value();
            if (err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM) {
              auto timer = std::make_shared<asio::steady_timer>(acceptors_[i]->get_executor(),
                                                                std::chrono::milliseconds(100));
              timer->async_wait([this, i, timer](const boost::system::error_code& e) {
                if (!e) Arm(i);
              });
              return;
            }
            Arm(i);
            return;
          }
          std::make_shared<Connection>(std::move(socket), shared_)->Start();
          Arm(i);
        });
  }

  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    --open_;
  }

  const std::vector<tcp::acceptor*> acceptors_;
  ConnectionShared& shared_;
  const size_t max_;
  std::mutex mutex_;  // guards the members below
  size_t open_ = 0;
  std::vector<size_t> paused_;
  bool stopped_ = false;
};

}  // namespace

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
  listeners_.acceptors.clear();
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

void Application::Answer(const Request& request, Response& response) const {
  Context ctx(request, response);
  try {
    Dispatch(ctx);
  } catch (...) {
    LogInternalError(request, CurrentExceptionText(std::current_exception()));
    ctx.ReplyInternalError();
  }
}

base::Result<int> Application::Bind(const std::vector<std::string>& hosts, int port) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!serving_.empty()) {
    return base::Error{"listen tcp " + HostPort(hosts.empty() ? "" : hosts.front(), port) + ": already serving"};
  }
  auto io = std::make_unique<asio::io_context>();
  auto listeners = Listen(*io, hosts, port);
  if (!listeners.ok()) return listeners.error();
  listeners_ = std::move(*listeners);
  io_ = std::move(io);
  addresses_ = listeners_.addresses;
  stopRequested_ = false;
  bound_ = true;
  return listeners_.port;
}

std::vector<std::string> Application::Addresses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return addresses_;
}

base::Status Application::Serve() {
  std::unique_ptr<asio::io_context> io;
  Listeners listeners;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopRequested_) return base::Ok();
    if (!io_) return base::Error{"serve: no bound address"};
    io = std::move(io_);
    listeners = std::move(listeners_);
    listeners_ = Listeners{};
  }
  ConnectionShared shared;
  shared.limits = limits_;
  // A few files stay for the listening sockets, logs and the files that
  // generation writes.
  const size_t files = OpenFileLimit();
  shared.limits.maxConnections = std::min(shared.limits.maxConnections, files > 128 ? files - 128 : files / 2);
  shared.replyHeaders = replyHeaders_;
  shared.handler = [this](const Request& request, Response& response) { Answer(request, response); };
  ElasticTaskQueue workers(shared.limits.maxWorkers);
  shared.workers = &workers;
  // A few loops of one thread each share the connections: a connection's
  // events are handled by the thread that waits for them, with no hand-over
  // between threads, and a loop that the system keeps waiting for a moment
  // holds up only its share. Every loop takes connections.
  const size_t loopCount = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
  std::vector<std::unique_ptr<asio::io_context>> more;
  std::vector<asio::io_context*> loops{io.get()};
  for (size_t i = 1; i < loopCount; ++i) {
    more.push_back(std::make_unique<asio::io_context>(1));
    loops.push_back(more.back().get());
  }
  std::vector<std::unique_ptr<tcp::acceptor>> copies;
  std::vector<tcp::acceptor*> acceptors;
  for (auto& a : listeners.acceptors) {
    acceptors.push_back(a.get());
    for (size_t i = 1; i < loops.size(); ++i) {
      const int fd = ::dup(a->native_handle());
      if (fd < 0) continue;
      boost::system::error_code ec;
      auto copy = std::make_unique<tcp::acceptor>(*loops[i]);
      copy->assign(a->local_endpoint().protocol(), fd, ec);
      if (ec) {
        ::close(fd);
        continue;
      }
      acceptors.push_back(copy.get());
      copies.push_back(std::move(copy));
    }
  }
  AcceptLoop accepting(std::move(acceptors), shared, shared.limits.maxConnections);
  shared.ended = [&accepting] { accepting.Ended(); };
  accepting.Start();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serving_ = std::move(loops);
    if (stopRequested_) {
      for (auto* loop : serving_) loop->stop();
    }
  }

  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  for (auto* loop : serving_) work.push_back(asio::make_work_guard(*loop));
  std::vector<std::thread> threads;
  for (size_t i = 1; i < serving_.size(); ++i) threads.emplace_back([loop = serving_[i]] { loop->run(); });
  io->run();
  for (auto& t : threads) t.join();
  work.clear();

  shared.stopping = true;
  accepting.StopAccepting();
  // The workers finish what they hold before the connections go; their
  // replies are not sent.
  workers.shutdown();
  copies.clear();
  listeners.acceptors.clear();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serving_.clear();
  }
  more.clear();
  io.reset();
  return base::Ok();
}

void Application::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopRequested_ = true;
  for (auto* loop : serving_) loop->stop();
}

}  // namespace quorvel::web::framework
