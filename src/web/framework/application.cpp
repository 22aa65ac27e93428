#include "web/framework/application.h"

#include <sys/socket.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>

#include "web/framework/task_queue.h"

namespace quorvel::web::framework {
namespace {

// Routes are exact paths; the server matches patterns as regular
// expressions, so every character that means something there is escaped.
std::string ExactPathPattern(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) out += '\\';
    out += c;
  }
  return out;
}

std::string HostPort(const std::string& host, int port) {
  if (host.find(':') != std::string::npos) return "[" + host + "]:" + std::to_string(port);
  return host + ":" + std::to_string(port);
}

// The system's text for an error number, in the lower-case form that
// network errors are usually quoted in ("address already in use").
std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || !(text[1] >= 'A' && text[1] <= 'Z'))) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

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

}  // namespace

bool PatternMatches(const std::string& pattern, const std::string& path) {
  if (pattern == "*" || pattern == "/*") return true;
  if (!pattern.empty() && pattern.back() == '*') {
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  }
  return pattern == path;
}

Application::Application() = default;

Application::~Application() { Stop(); }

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
  for (const auto& r : routes_) {
    if (r.method == method && r.path == path) return true;
  }
  return false;
}

void Application::InsertFilter(const std::string& pattern, FilterPosition position, Filter filter) {
  // Workers read the filter list without a lock.
  if (bound_) throw base::InternalError("web filter inserted after serving started: " + pattern);
  filters_.push_back(FilterEntry{pattern, position, std::move(filter)});
}

bool Application::RunFilters(FilterPosition position, Context& ctx) const {
  for (const auto& f : filters_) {
    if (f.position != position || !PatternMatches(f.pattern, ctx.Path())) continue;
    f.filter(ctx);
    if (ctx.Written()) return true;
  }
  return false;
}

void Application::Configure(httplib::Server& server) {
  const size_t maxWorkers = limits_.maxWorkers;
  server.new_task_queue = [maxWorkers] { return new ElasticTaskQueue(maxWorkers); };
  server.set_payload_max_length(limits_.maxBodyBytes);
  server.set_tcp_nodelay(true);
  server.set_socket_options([this](socket_t sock) {
    lastSocket_ = static_cast<int>(sock);
    int yes = 1;
    int no = 0;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // Fails harmlessly on an IPv4 socket.
    setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof(no));
  });

  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    Context ctx(req, res);
    try {
      if (RunFilters(FilterPosition::kBeforeRouter, ctx)) return httplib::Server::HandlerResponse::Handled;
    } catch (...) {
      LogInternalError(req, CurrentExceptionText(std::current_exception()));
      ReplyInternalError(res);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  for (const auto& route : routes_) {
    Handler handler = route.handler;
    auto wrapped = [this, handler](const httplib::Request& req, httplib::Response& res) {
      Context ctx(req, res);
      try {
        if (RunFilters(FilterPosition::kBeforeExec, ctx)) return;
        handler(ctx);
      } catch (...) {
        LogInternalError(req, CurrentExceptionText(std::current_exception()));
        ctx.ReplyInternalError();
      }
    };
    if (route.method == "GET") {
      server.Get(ExactPathPattern(route.path), wrapped);
    } else if (route.method == "POST") {
      server.Post(ExactPathPattern(route.path), wrapped);
    }
  }

  const size_t maxBody = limits_.maxBodyBytes;
  server.set_error_handler(httplib::Server::HandlerWithResponse([maxBody](const httplib::Request&,
                                                                           httplib::Response& res) {
    if (res.status == 413 && res.body.empty()) {
      res.set_content("request body too large: the limit is " + std::to_string(maxBody) + " bytes\n",
                      "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }));

  // Exceptions outside the handlers above (the server's own code).
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    LogInternalError(req, CurrentExceptionText(ep));
    ReplyInternalError(res);
  });
}

base::Result<int> Application::Bind(const std::string& host, int port) {
  std::lock_guard<std::mutex> lock(serverMutex_);
  if (server_ && server_->is_running()) {
    return base::Error{"listen tcp " + HostPort(host, port) + ": already serving"};
  }
  auto server = std::make_unique<httplib::Server>();
  Configure(*server);
  errno = 0;
  int bound = port;
  bool ok;
  if (port == 0) {
    bound = server->bind_to_any_port(host);
    ok = bound > 0;
  } else {
    ok = server->bind_to_port(host, port);
  }
  if (!ok) {
    int err = errno;
    std::string reason = err != 0 ? ErrnoText(err) : "cannot bind the address";
    return base::Error{"listen tcp " + HostPort(host, port) + ": " + reason};
  }
  // The library listens with an accept queue of 5: a burst of connections
  // would then see dropped handshakes and second-long retries. Listening
  // again on the bound socket widens the queue.
  if (int fd = lastSocket_.load(); fd >= 0) ::listen(fd, SOMAXCONN);
  server_ = std::move(server);
  bound_ = true;
  return bound;
}

base::Status Application::Serve() {
  httplib::Server* server;
  {
    std::lock_guard<std::mutex> lock(serverMutex_);
    server = server_.get();
  }
  if (server == nullptr) return base::Error{"serve: no bound address"};
  if (!server->listen_after_bind()) return base::Error{"serve: the listening socket failed"};
  return base::Ok();
}

void Application::Stop() {
  std::lock_guard<std::mutex> lock(serverMutex_);
  if (server_) server_->stop();
}

}  // namespace quorvel::web::framework
