// Generation requests one at a time, help requests beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::Client;
using testing::ParseJson;

size_t SeenCount(const std::string& request) {
  auto seen = testing::SeenRequests();
  return static_cast<size_t>(std::count(seen.begin(), seen.end(), request));
}

TEST(Concurrency, EachGenerationReplyMatchesItsOwnHeaders) {
  constexpr int kGenerators = 8;
  constexpr int kPerGenerator = 25;
  constexpr int kHelpers = 4;
  std::atomic<int> mismatches{0};
  std::atomic<int> helpFailures{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kGenerators; ++t) {
    threads.emplace_back([t, &mismatches] {
      auto cli = Client();  // one keep-alive connection per client thread
      for (int i = 0; i < kPerGenerator; ++i) {
        std::string id = std::to_string(t) + "-" + std::to_string(i);
        std::string zints = "/zints" + id + "/", code = "/code" + id + "/", name = "pkg" + id;
        httplib::Headers h = {{"X-Zints-Path", zints}, {"X-Zint-Name", name}, {"X-Code-Path", code}};
        auto r = cli.Post("/test/generate", h, R"({"name":"g)" + id + R"("})", "application/json");
        nlohmann::json want = {{"code", 0},
                               {"msg", "ok"},
                               {"data",
                                {{"filePaths",
                                  {code + name + "/g" + id, "settings:" + zints + "|" + code + "|" + name}}}}};
        if (!r || ParseJson(r->body) != want) {
          ++mismatches;
          ADD_FAILURE() << id << ": " << (r ? r->body : httplib::to_string(r.error()));
        }
      }
    });
  }
  for (int t = 0; t < kHelpers; ++t) {
    threads.emplace_back([&] {
      auto cli = Client();
      while (!done) {
        auto r = cli.Get("/help/domain/types");
        if (!r || ParseJson(r->body)["code"] != 0) ++helpFailures;
      }
    });
  }
  for (int t = 0; t < kGenerators; ++t) threads[t].join();
  done = true;
  for (size_t t = kGenerators; t < threads.size(); ++t) threads[t].join();
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(helpFailures, 0);
}

TEST(Concurrency, HelpRequestsDoNotWaitForTheGenerationLock) {
  const size_t postsBefore = SeenCount("POST /test/generate");
  // One generation holds the lock...
  std::thread holder([] {
    auto r = Client().Post("/test/generate", R"({"name":"block"})", "application/json");
    EXPECT_TRUE(r && ParseJson(r->body)["code"] == 0);
  });
  while (testing::BlockedCount() == 0) std::this_thread::yield();

  // ...and many more wait for it, each on a connection of its own, more
  // than a fixed pool of workers would have.
  constexpr int kQueued = 48;
  std::vector<std::thread> queued;
  for (int i = 0; i < kQueued; ++i) {
    queued.emplace_back([i] {
      auto r = Client().Post("/test/generate", R"({"name":"q)" + std::to_string(i) + R"("})", "application/json");
      EXPECT_TRUE(r && ParseJson(r->body)["code"] == 0);
    });
  }
  // Every queued request is read by a worker of its own (a fixed pool
  // would never get to most of them while the lock is held).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (SeenCount("POST /test/generate") < postsBefore + 1 + kQueued && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(SeenCount("POST /test/generate"), postsBefore + 1 + kQueued);

  // Help requests, on new connections, are answered meanwhile. (A client
  // stuck behind the lock would give up after its timeout.)
  std::vector<int> statuses;
  for (const char* path : {"/help/deploy-ways", "/help/schemas", "/help/attribute/types"}) {
    auto cli = Client();
    cli.set_read_timeout(10);
    auto r = cli.Get(path);
    statuses.push_back(r ? r->status : -1);
  }
  const int stillBlocked = testing::BlockedCount();

  testing::ReleaseBlocked();
  holder.join();
  for (auto& t : queued) t.join();
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200}));
  EXPECT_EQ(stillBlocked, 1);
}

}  // namespace
}  // namespace quorvel::web
