// A local process that swaps a folder of the output tree for a link to a
// folder outside, and back, again and again while generations run: not one
// byte may land outside, from the command line or from the web service.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "support/process.h"
#include "web/service_process.h"
#include "web/test_server.h"

namespace quorvel::web {
namespace {

namespace fs = std::filesystem;
using testing::ServiceProcess;
using testing::TempDir;

// Swaps folder for a link to target until stopped; the real folder waits
// under another name meanwhile.
class Swapper {
 public:
  Swapper(std::string folder, std::string target)
      : folder_(std::move(folder)), target_(std::move(target)), thread_([this] { Run(); }) {}
  ~Swapper() {
    stop_ = true;
    thread_.join();
  }
  int swaps() const { return swaps_; }

 private:
  void Run() {
    const std::string aside = folder_ + ".aside";
    while (!stop_) {
      std::error_code ec;
      if (::rename(folder_.c_str(), aside.c_str()) != 0) {
        std::this_thread::yield();
        continue;
      }
      if (::symlink(target_.c_str(), folder_.c_str()) == 0) {
        ++swaps_;
        std::this_thread::yield();
        ::unlink(folder_.c_str());
      }
      // A generation may have made the folder anew meanwhile.
      fs::remove_all(folder_, ec);
      ::rename(aside.c_str(), folder_.c_str());
      std::this_thread::yield();
    }
  }

  std::string folder_;
  std::string target_;
  std::atomic<bool> stop_{false};
  std::atomic<int> swaps_{0};
  std::thread thread_;
};

TEST(SwapRace, NothingIsWrittenOutsideTheOutputFolder) {
  TempDir dir;
  // The link's target mirrors the tree, so that a write by name through it
  // would succeed.
  const std::string outside = dir.path() + "/outside";
  fs::create_directories(outside + "/openapi");
  ServiceProcess service(dir.path() + "/stderr");
  ASSERT_TRUE(service.up()) << service.Stderr();
  struct Case {
    const char* name;
    int runs;
    bool web;
  };
  // The command line starts a process per run; the web service takes many
  // more in the same time.
  const Case cases[] = {{"command line", 100, false}, {"web service", 300, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = dir.path() + "/" + (c.web ? "web" : "cli") + "/";
    // The tree exists before the swapping starts.
    fs::create_directories(code + "shop/document/openapi");
    Swapper swapper(code + "shop/document", outside);
    auto client = service.Client();
    for (int i = 0; i < c.runs; ++i) {
      if (c.web) {
        httplib::Headers h = {{"X-Zints-Path", QUORVEL_SOURCE_DIR "/examples/"}, {"X-Zint-Name", "shop"},
                              {"X-Code-Path", code}};
        auto r = client.Post("/pellion/openapi", h, R"({"version":"v2"})", "application/json");
        ASSERT_TRUE(r) << httplib::to_string(r.error());
      } else {
        ::quorvel::testing::RunProcess(testing::QuorvelBin(), {"gen", "-e", QUORVEL_SOURCE_DIR "/examples/", "-c", code,
                                                           "-n", "shop", "openapi"});
      }
    }
    EXPECT_GT(swapper.swaps(), 0);
    EXPECT_TRUE(fs::is_empty(outside + "/openapi")) << fs::directory_iterator(outside + "/openapi")->path();
  }
}

}  // namespace
}  // namespace quorvel::web
