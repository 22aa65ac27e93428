#include "web/server.h"

#include <malloc.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/base/shared_state.h"
#include "web/folder_root.h"

namespace quorvel::web {

framework::Application& App() {
  static framework::Application* app = new framework::Application();
  return *app;
}

std::mutex& GenerationLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

std::vector<std::string> ListenHosts(const char* setting) {
  std::string host = setting == nullptr ? "" : setting;
  while (!host.empty() && (host.back() == ' ' || host.back() == '\t')) host.pop_back();
  while (!host.empty() && (host.front() == ' ' || host.front() == '\t')) host.erase(0, 1);
  if (host.empty()) return {"127.0.0.1", "::1"};
  return {host};
}

namespace {

thread_local bool holdsGenerationLock = false;

}  // namespace

GenerationLockHold::GenerationLockHold() : lock_(GenerationLock()) { holdsGenerationLock = true; }

GenerationLockHold::~GenerationLockHold() { holdsGenerationLock = false; }

bool HoldsGenerationLock() { return holdsGenerationLock; }

void GuardSharedStateWithGenerationLock() { platform::base::GuardSharedState(&HoldsGenerationLock); }

int ListenAndServe(int64_t port) {
  auto fail = [](const std::string& reason) {
    std::cerr << "ListenAndServe: " << reason << std::endl;
    return 1;
  };
  if (port < 0 || port > 65535) {
    return fail("listen tcp :" + std::to_string(port) + ": invalid port");
  }
  if (auto root = SetFolderRoot(std::getenv("QUORVEL_HTTP_ROOT")); !root.ok()) return fail(root.error().message);
  // A client that goes away while its reply is written must not end the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  // Request bodies of up to some MiB come and go with every request: with
  // a fixed threshold they get pages of their own that go back to the
  // system when freed, instead of raising the threshold and staying in the
  // heap.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  // A reply of many names is many small blocks in its worker's arena. Kept
  // in the fast lists, freed small blocks are merged with their neighbours
  // only when the heap is trimmed, and then into the free top of the arena,
  // which a trim gives back for the main arena alone: after a burst of
  // such replies some MiB stayed resident in each of a few arenas. Without
  // the fast lists a freed block is merged at once, and an arena's top goes
  // back as it frees. The per-thread caches in front of them stay, so
  // small blocks cost no more.
  mallopt(M_MXFAST, 0);
  // Each arena keeps a pad of free room at its top when it grows or gives
  // memory back; a burst's workers leave one in each of tens of arenas.
  // Growing by what is asked costs the service no throughput that shows.
  mallopt(M_TOP_PAD, 0);

  GuardSharedStateWithGenerationLock();
  framework::Application& app = App();
  const std::vector<std::string> hosts = ListenHosts(std::getenv("QUORVEL_HTTP_HOST"));
  auto bound = app.Bind(hosts, static_cast<int>(port));
  // "::" takes IPv4 connections too; a host without IPv6 falls back to
  // IPv4 alone.
  if (!bound.ok() && hosts.size() == 1 && hosts.front() == "::") {
    auto v4 = app.Bind("0.0.0.0", static_cast<int>(port));
    if (v4.ok()) bound = std::move(v4);
  }
  if (!bound.ok()) return fail(bound.error().message);
  std::string where;
  for (const auto& a : app.Addresses()) where += (where.empty() ? "" : " and ") + a;
  std::cerr << "http server listening on " << where << std::endl;
  if (!FolderRoot().empty()) std::cerr << "requests may only name folders inside " << FolderRoot() << std::endl;
  platform::base::Status served = app.Serve();
  if (!served.ok()) return fail(served.error().message);
  return 0;
}

}  // namespace quorvel::web
