// The one web application of the process and the serving of it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "web/framework/application.h"

namespace quorvel::web {

// The process-wide application on which the generator modules and the help
// endpoints register their routes; made on first use.
framework::Application& App();

// Held by a generation request from storing its headers in the settings
// store until its reply is built: generation shares process-wide state
// (settings, design model, generator registry, output folders).
std::mutex& GenerationLock();

// Holds GenerationLock() while it lives, and lets HoldsGenerationLock() tell
// that the calling thread holds it.
class GenerationLockHold {
 public:
  GenerationLockHold();
  ~GenerationLockHold();
  GenerationLockHold(const GenerationLockHold&) = delete;
  GenerationLockHold& operator=(const GenerationLockHold&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
};

// True while the calling thread holds the generation lock through a
// GenerationLockHold.
bool HoldsGenerationLock();

// From now on the design root, the generator registry and the OpenAPI
// definitions table may be reached only under the generation lock
// (platform/base/shared_state.h): reaching them without it ends the
// process. ListenAndServe does this before it serves.
void GuardSharedStateWithGenerationLock();

// The addresses to listen on for the value of QUORVEL_HTTP_HOST: unset or
// empty gives the loopback addresses 127.0.0.1 and ::1, since the service
// writes files wherever a request names; "0.0.0.0" or "::" gives every
// interface; any other value is one address, or "localhost" (host names
// are not looked up: framework/listen_socket.h).
std::vector<std::string> ListenHosts(const char* setting);

// Serves App() on port at the addresses of QUORVEL_HTTP_HOST, with the
// folder root of QUORVEL_HTTP_ROOT (folder_root.h), until the process
// ends. When the port cannot be listened on, or a setting is unusable,
// writes "ListenAndServe: " and the reason to standard error and gives 1;
// the result is the process's exit status.
int ListenAndServe(int64_t port);

}  // namespace quorvel::web
