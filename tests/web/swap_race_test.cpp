// A local process that swaps a folder of the output tree for a link to a
// folder outside, and back, again and again while generations run: not one
// byte may land outside, from the command line or from the web service.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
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

// How the generations of a race test run. The command line starts a
// process per run; the web service takes many more in the same time.
struct Runs {
  const char* name;
  int runs;
  bool web;
};
constexpr Runs kRuns[] = {{"command line", 100, false}, {"web service", 300, true}};

// The bundled example's OpenAPI document generated runs times into code,
// by the web service or by the command line.
void GenerateOpenApi(ServiceProcess& service, const std::string& code, int runs, bool web) {
  auto client = service.Client();
  for (int i = 0; i < runs; ++i) {
    if (web) {
      httplib::Headers h = {{"X-Zints-Path", QUORVEL_SOURCE_DIR "/examples/"}, {"X-Zint-Name", "shop"},
                            {"X-Code-Path", code}};
      auto r = client.Post("/pellion/openapi", h, R"({"version":"v2"})", "application/json");
      ASSERT_TRUE(r) << httplib::to_string(r.error());
    } else {
      ::quorvel::testing::RunProcess(testing::QuorvelBin(), {"gen", "-e", QUORVEL_SOURCE_DIR "/examples/", "-c", code,
                                                         "-n", "shop", "openapi"});
    }
  }
}

TEST(SwapRace, NothingIsWrittenOutsideTheOutputFolder) {
  TempDir dir;
  // The link's target mirrors the tree, so that a write by name through it
  // would succeed.
  const std::string outside = dir.path() + "/outside";
  fs::create_directories(outside + "/openapi");
  ServiceProcess service(dir.path() + "/stderr");
  ASSERT_TRUE(service.up()) << service.Stderr();
  for (const auto& c : kRuns) {
    SCOPED_TRACE(c.name);
    const std::string code = dir.path() + "/" + (c.web ? "web" : "cli") + "/";
    // The tree exists before the swapping starts.
    fs::create_directories(code + "shop/document/openapi");
    Swapper swapper(code + "shop/document", outside);
    GenerateOpenApi(service, code, c.runs, c.web);
    EXPECT_GT(swapper.swaps(), 0);
    EXPECT_TRUE(fs::is_empty(outside + "/openapi")) << fs::directory_iterator(outside + "/openapi")->path();
  }
}

// Exchanges two folders, one inside the output tree and one outside, again
// and again until stopped.
class Exchanger {
 public:
  Exchanger(std::string a, std::string b) : a_(std::move(a)), b_(std::move(b)), thread_([this] { Run(); }) {}
  ~Exchanger() {
    stop_ = true;
    thread_.join();
  }
  int swaps() const { return swaps_; }

 private:
  void Run() {
    while (!stop_) {
      if (::renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE) == 0) ++swaps_;
      std::this_thread::yield();
    }
  }

  std::string a_;
  std::string b_;
  std::atomic<bool> stop_{false};
  std::atomic<int> swaps_{0};
  std::thread thread_;
};

// A link inside the output folder that climbs back with ".." resolves
// inside; a folder on its way exchanged with one outside must not take the
// climb, and the files, outside with it.
TEST(SwapRace, AnExchangedFolderOnALinksWayTakesNothingOutside) {
  TempDir dir;
  // The outside mirrors the inside, so that a walk that ended there would
  // write.
  const std::string outside = dir.path() + "/outside";
  fs::create_directories(outside + "/d1/d2");
  fs::create_directories(outside + "/real/openapi");
  ServiceProcess service(dir.path() + "/stderr");
  ASSERT_TRUE(service.up()) << service.Stderr();
  for (const auto& c : kRuns) {
    SCOPED_TRACE(c.name);
    const std::string code = dir.path() + "/" + (c.web ? "web" : "cli") + "/";
    const std::string shop = code + "shop";
    fs::create_directories(shop + "/d1/d2");
    fs::create_directories(shop + "/real/openapi");
    ASSERT_EQ(::symlink("d1/d2/../../real", (shop + "/document").c_str()), 0);
    Exchanger exchanger(shop + "/d1", outside + "/d1");
    GenerateOpenApi(service, code, c.runs, c.web);
    EXPECT_GT(exchanger.swaps(), 0);
    EXPECT_TRUE(fs::is_empty(outside + "/real/openapi")) << fs::directory_iterator(outside + "/real/openapi")->path();
    // The files went where the link leads.
    EXPECT_FALSE(fs::is_empty(shop + "/real/openapi"));
  }
}

}  // namespace
}  // namespace quorvel::web
