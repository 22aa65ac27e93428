// A small web application: routes from an exact path and HTTP method to a
// handler, filters that run before routing or between routing and the
// handler, and the framework's own replies (unknown path, a request that
// cannot be read, internal error). Routes and filters are collected first;
// serving reads every request whole on the connections of connection.h and
// hands it to a worker, which runs the filters and the handler.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "platform/base/result.h"
#include "web/framework/connection.h"
#include "web/framework/context.h"
#include "web/framework/listen_socket.h"

namespace quorvel::web::framework {

using Handler = std::function<void(Context&)>;
// A filter that writes a reply through the context ends the request there.
using Filter = std::function<void(Context&)>;

enum class FilterPosition {
  kBeforeRouter,  // every request, before its route is looked up
  kBeforeExec,    // every routed request, before its handler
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

  // Set before serving: the limits of requests and connections (the body
  // limit, 4 MiB by default, answers larger bodies with status 413).
  void SetLimits(ServerLimits limits) { limits_ = std::move(limits); }
  // Headers that every reply starts with, the framework's own replies
  // included (a request line that does not parse, an unknown path, a body
  // over the limit, an internal error). A filter may still replace them.
  void SetReplyHeaders(HeaderList headers);

  // Listens on port (0: a free port chosen by the system) at every host
  // (listen_socket.h) without serving yet; gives the port, or the reason it
  // cannot be listened on.
  platform::base::Result<int> Bind(const std::vector<std::string>& hosts, int port);
  platform::base::Result<int> Bind(const std::string& host, int port) { return Bind(std::vector<std::string>{host}, port); }
  // The addresses of the last Bind, as "127.0.0.1:8080" and "[::1]:8080".
  std::vector<std::string> Addresses() const;
  // Serves on the bound sockets until Stop, with a few I/O loops sharing
  // the connections and the workers; an error when nothing is bound.
  platform::base::Status Serve();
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
  const Route* FindRoute(const std::string& method, const std::string& path) const;
  bool RunFilters(FilterPosition position, Context& ctx) const;
  // Filters, route and handler of one request.
  void Dispatch(Context& ctx) const;
  void Answer(const Request& request, Response& response) const;

  ServerLimits limits_;
  HeaderList replyHeaders_;
  std::vector<Route> routes_;
  std::vector<FilterEntry> filters_;
  mutable std::mutex mutex_;  // guards the members below
  std::unique_ptr<boost::asio::io_context> io_;  // from Bind until Serve ends
  Listeners listeners_;
  std::vector<std::string> addresses_;
  std::vector<boost::asio::io_context*> serving_;  // the loops, while Serve runs
  bool stopRequested_ = false;
  // Set by the first successful Bind: routes and filters are fixed from then on.
  std::atomic<bool> bound_{false};
};

// Whether a filter pattern matches a request path.
bool PatternMatches(const std::string& pattern, const std::string& path);

}  // namespace quorvel::web::framework
