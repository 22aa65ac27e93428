#include "web/server.h"

#include <csignal>
#include <iostream>
#include <string>

namespace quorvel::web {

framework::Application& App() {
  static framework::Application* app = new framework::Application();
  return *app;
}

std::mutex& GenerationLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

int ListenAndServe(int64_t port) {
  auto fail = [](const std::string& reason) {
    std::cerr << "ListenAndServe: " << reason << std::endl;
    return 1;
  };
  if (port < 0 || port > 65535) {
    return fail("listen tcp :" + std::to_string(port) + ": invalid port");
  }
  // A client that goes away while its reply is written must not end the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  framework::Application& app = App();
  // "::" takes IPv4 connections too; a host without IPv6 falls back to
  // IPv4 alone.
  auto bound = app.Bind("::", static_cast<int>(port));
  if (!bound.ok()) {
    auto v4 = app.Bind("0.0.0.0", static_cast<int>(port));
    if (!v4.ok()) return fail(bound.error().message);
    bound = std::move(v4);
  }
  std::cerr << "http server listening on :" << *bound << std::endl;
  platform::base::Status served = app.Serve();
  if (!served.ok()) return fail(served.error().message);
  return 0;
}

}  // namespace quorvel::web
