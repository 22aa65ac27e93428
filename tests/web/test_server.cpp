/*
 * Runs the web service inside the test process and replaces real generation with a function whose
 * outcome depends on the request's name. The first call for the port or a client registers filters
 * and routes, binds, serves on a detached thread and waits for an answer; later calls reuse that
 * port. Requests run on the server's threads while tests run on their own, so the gate and the
 * request log each have a mutex. The settings store is shared by the requests, and the fake
 * generator reports if it changes under it.
 */
#include "web/test_server.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/result.h"
#include "web/generation.h"
#include "web/routers.h"
#include "web/server.h"
#include "platform/config/settings.h"

namespace quorvel::web::testing {
namespace {

// Guards gateOpen and blocked. The gate is open only while released calls are still leaving.
std::mutex gateMutex;
std::condition_variable gateChanged;
bool gateOpen = false;
int blocked = 0;

// Guards the log, which is never cleared: it also holds the start-up probes and the requests of
// earlier tests.
std::mutex seenMutex;
std::vector<std::string> seen;

// Allocated once and never freed, so the pointers kept by the endpoints stay valid while the
// detached server thread runs.
const RecordSpec& TestCommand() {
  static const RecordSpec* spec = new RecordSpec{"TestCommand",
                                                 {{"Name", "name", FieldKind::kString, true},
                                                  {"Flag", "flag", FieldKind::kBool, false},
                                                  {"Tags", "tags", FieldKind::kStringList, false}}};
  return *spec;
}

std::string SettingsView() {
  auto& s = platform::config::Settings();
  return "settings:" + s.GetString("zintsPath") + "|" + s.GetString("codePath") + "|" + s.GetString("zintName");
}

platform::base::Result<std::vector<std::string>> FakeGenerate(const GenerationRequest& req) {
  const std::string& name = req.record->String("name");
  // A returned error ends up in the envelope; the throw below takes the internal error path
  // instead.
  if (name == "fail") return platform::base::Error{"生成失败 <a&b>"};
  if (name == "throw") throw platform::base::InternalError("a template text does not parse");
  if (name == "empty") return std::vector<std::string>{};
  if (name == "block") {
    std::unique_lock<std::mutex> lock(gateMutex);
    ++blocked;
    gateChanged.notify_all();
    // Waiting gives up the mutex, so ReleaseBlocked() and BlockedCount() can get in.
    gateChanged.wait(lock, [] { return gateOpen; });
    --blocked;
    // The last call to leave shuts the gate. With two waiting, the first leaves blocked at 1 and
    // the gate open, the second brings it to 0 and closes it.
    gateOpen = blocked > 0;
  }
  // A generation that takes a moment lets overlapping requests show up in
  // the settings store if the lock were not held.
  std::this_thread::yield();
  std::string view = SettingsView();
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (view != SettingsView()) return platform::base::Error{"settings changed during generation"};
  return std::vector<std::string>{req.outDir + "/" + name, view};
}

int Start() {
  auto& app = App();
  // Before the filters, so it also sees the requests they answer.
  app.InsertFilter("*", framework::FilterPosition::kBeforeRouter, [](framework::Context& ctx) {
    std::lock_guard<std::mutex> lock(seenMutex);
    seen.push_back(ctx.Method() + " " + ctx.Path());
  });
  RegisterGenerationRoute("/test/generate", GenerationEndpoint{&TestCommand(), true, FakeGenerate});
  RegisterGenerationRoute("/test/dsl-generate", GenerationEndpoint{&TestCommand(), false, FakeGenerate});
  RegisterConstantHelpRoutes();
  RegisterDslHelpRoutes();
  InsertFilters();
  // Port 0 lets the system choose a free port.
  auto port = app.Bind("127.0.0.1", 0);
  if (!port.ok()) {
    fprintf(stderr, "test server: %s\n", port.error().message.c_str());
    abort();
  }
  std::thread([&app] { (void)app.Serve(); }).detach();
  // Serving once a request is answered.
  for (int i = 0; i < 500; ++i) {
    // Client() cannot be used here: it calls ServerPort(), whose static is still being initialised
    // by this function.
    httplib::Client c("127.0.0.1", *port);
    if (c.Get("/help/deploy-ways")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return *port;
}

}  // namespace

// The static runs Start() once, even when several threads make the first call together.
int ServerPort() {
  static int port = Start();
  return port;
}

httplib::Client Client() {
  httplib::Client c("127.0.0.1", ServerPort());
  c.set_connection_timeout(10);
  c.set_read_timeout(60);
  c.set_write_timeout(60);
  return c;
}

std::vector<std::string> SeenRequests() {
  std::lock_guard<std::mutex> lock(seenMutex);
  return seen;
}

// With nothing blocked this leaves the gate closed, so a release is not saved for a later call.
// Wait for BlockedCount() to rise first.
void ReleaseBlocked() {
  std::lock_guard<std::mutex> lock(gateMutex);
  gateOpen = blocked > 0;
  gateChanged.notify_all();
}

int BlockedCount() {
  std::lock_guard<std::mutex> lock(gateMutex);
  return blocked;
}

// Malformed text gives a discarded value and no exception.
nlohmann::json ParseJson(const std::string& body) {
  return nlohmann::json::parse(body, nullptr, false);
}

}  // namespace quorvel::web::testing
