// A small web application over cpp-httplib: routes from an exact path and
// HTTP method to a handler, filters that run before routing or between
// routing and the handler, and the framework's own replies (unknown path,
// oversized body, internal error). Routes and filters are collected first
// and handed to a fresh server when serving starts, so nothing of the
// server exists before it is needed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "web/framework/context.h"

namespace quorvel::web::framework {

namespace base = ::quorvel::platform::base;

using Handler = std::function<void(Context&)>;
// A filter that writes a reply through the context ends the request there.
using Filter = std::function<void(Context&)>;

enum class FilterPosition {
  kBeforeRouter,  // every request, before its route is looked up
  kBeforeExec,    // every routed request, before its handler
};

struct ServerLimits {
  size_t maxBodyBytes = 4u << 20;  // larger request bodies get status 413
  size_t maxWorkers = 512;         // see task_queue.h
};

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Routes and filters are registered before the first Bind; afterwards
  // registering is a programming error (base::InternalError).
  void Get(const std::string& path, Handler handler);
  void Post(const std::string& path, Handler handler);
  // pattern: "*" or "/*" match every path, "/a/*" every path below "/a/",
  // anything else exactly one path. Filters of one position run in the
  // order they were inserted.
  void InsertFilter(const std::string& pattern, FilterPosition position, Filter filter);
  bool HasRoute(const std::string& method, const std::string& path) const;

  void SetLimits(ServerLimits limits) { limits_ = limits; }

  // Binds host and port (0: a free port chosen by the system) without
  // serving yet; gives the bound port, or the reason it cannot be bound.
  // Only SO_REUSEADDR is set on the socket, so a port that another socket
  // listens on is refused; an IPv6 host listens for IPv4 as well.
  base::Result<int> Bind(const std::string& host, int port);
  // Serves on the bound socket until Stop; an error when nothing is bound.
  base::Status Serve();
  // Stops serving; Serve returns once the workers are done.
  void Stop();

 private:
  struct Route {
    std::string method;
    std::string path;
    Handler handler;
  };
  struct FilterEntry {
    std::string pattern;
    FilterPosition position;
    Filter filter;
  };

  void AddRoute(const std::string& method, const std::string& path, Handler handler);
  bool RunFilters(FilterPosition position, Context& ctx) const;
  void Configure(httplib::Server& server);

  ServerLimits limits_;
  std::vector<Route> routes_;
  std::vector<FilterEntry> filters_;
  std::mutex serverMutex_;
  std::unique_ptr<httplib::Server> server_;
  // Set by the first successful Bind: routes and filters are fixed from then on.
  std::atomic<bool> bound_{false};
  // The socket the server last made, to widen its accept queue after binding.
  std::atomic<int> lastSocket_{-1};
};

// Whether a filter pattern matches a request path.
bool PatternMatches(const std::string& pattern, const std::string& path);

}  // namespace quorvel::web::framework
