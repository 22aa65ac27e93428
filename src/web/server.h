// The one web application of the process and the serving of it.
#pragma once

#include <cstdint>
#include <mutex>

#include "web/framework/application.h"

namespace quorvel::web {

// The process-wide application on which the generator modules and the help
// endpoints register their routes; made on first use.
framework::Application& App();

// Held by a generation request from storing its headers in the settings
// store until its reply is built: generation shares process-wide state
// (settings, design model, generator registry, output folders).
std::mutex& GenerationLock();

// Serves App() on ":" + port, all interfaces, IPv4 and IPv6, until the
// process ends. When the port cannot be listened on, writes
// "ListenAndServe: " and the reason to standard error and gives 1; the
// result is the process's exit status.
int ListenAndServe(int64_t port);

}  // namespace quorvel::web
