// Latency of help requests while eight clients keep a generator endpoint
// busy. Generation is serialised by the generation lock, so the generator
// clients mostly wait; help requests must not wait with them. Reports the
// 50th and 99th percentile of help requests as counters (milliseconds).
// Every reply is checked: the listing against the package the run writes
// into its temporary folder, the generation replies against the request;
// one wrong reply fails the run (exit status 1).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/outcome.h"
#include "web/generation.h"
#include "web/routers.h"
#include "web/server.h"

namespace quorvel::web {
namespace {

constexpr int kGeneratorClients = 8;

const RecordSpec& BenchCommand() {
  static const RecordSpec* spec = new RecordSpec{"BenchCommand", {{"Name", "name", FieldKind::kString, true}}};
  return *spec;
}

// A generation that takes a couple of milliseconds of CPU, like a small one.
platform::base::Result<std::vector<std::string>> BusyGenerate(const GenerationRequest& req) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
  uint64_t x = 1;
  while (std::chrono::steady_clock::now() < until) x = x * 6364136223846793005u + 1;
  benchmark::DoNotOptimize(x);
  return std::vector<std::string>{req.outDir + "/" + req.record->String("name")};
}

struct Service {
  int port = 0;
  std::string packageRoot;
};

// The run's folder: the design package the listings read, and the code
// folder the generation requests name (the generation writes nothing).
quorvel::bench::ScratchFolder& Scratch() {
  static quorvel::bench::ScratchFolder folder("quorvel-bench-web");
  return folder;
}

const Service& StartService() {
  static Service* service = [] {
    auto* s = new Service;
    s->packageRoot = Scratch().path() + "/";
    for (const char* f : {"shop/attributes/id.yaml", "shop/attributes/name.yaml", "shop/attributes/common/count.yaml",
                          "shop/schemas/user.yaml", "shop/schemas/order.yaml"}) {
      std::filesystem::path p = s->packageRoot + f;
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << "metadata: {}\n";
    }
    RegisterGenerationRoute("/bench/generate", GenerationEndpoint{&BenchCommand(), true, BusyGenerate});
    RegisterConstantHelpRoutes();
    RegisterDslHelpRoutes();
    InsertFilters();
    auto port = App().Bind("127.0.0.1", 0);
    if (!port.ok()) abort();
    s->port = *port;
    std::thread([] { (void)App().Serve(); }).detach();
    httplib::Client c("127.0.0.1", s->port);
    for (int i = 0; i < 500 && !c.Get("/help/deploy-ways"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return s;
  }();
  return *service;
}

// The reply a help route gives for the package: the names of the entries
// of attributes/ up to their first ".", each folder a group of its own in
// byte order, and the files at the top last, as the group "common". The
// constant list is the one the guide gives.
nlohmann::json WantedHelp(const std::string& path, const std::string& packageRoot) {
  nlohmann::json data;
  if (path == "/help/domain/types") {
    data["domainTypes"] = {"entity", "valueObject", "domainService"};
  } else {
    namespace fs = std::filesystem;
    const auto names = [](const fs::path& folder) {
      std::vector<std::string> out;
      for (const auto& e : fs::directory_iterator(folder)) {
        if (!e.is_directory()) out.push_back(e.path().filename().string().substr(0, e.path().filename().string().find('.')));
      }
      std::sort(out.begin(), out.end());
      return out;
    };
    const fs::path attributes = fs::path(packageRoot) / "shop" / "attributes";
    std::vector<std::string> folders;
    for (const auto& e : fs::directory_iterator(attributes)) {
      if (e.is_directory()) folders.push_back(e.path().filename().string());
    }
    std::sort(folders.begin(), folders.end());
    nlohmann::json groups = nlohmann::json::array();
    for (const auto& f : folders) groups.push_back({{"groupName", f}, {"attributeNames", names(attributes / f)}});
    groups.push_back({{"groupName", "common"}, {"attributeNames", names(attributes)}});
    data["attributes"] = groups;
  }
  return {{"code", 0}, {"data", data}, {"msg", "ok"}};
}

class GenerationLoad {
 public:
  GenerationLoad(int port, const std::string& codePath) {
    for (int i = 0; i < kGeneratorClients; ++i) {
      threads_.emplace_back([this, port, i, codePath] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(60);
        const std::string zint = "p" + std::to_string(i);
        httplib::Headers h = {{"X-Code-Path", codePath}, {"X-Zint-Name", zint}};
        const nlohmann::json want = {
            {"code", 0}, {"data", {{"filePaths", {codePath + zint + "/x"}}}}, {"msg", "ok"}};
        while (!stop_) {
          auto r = c.Post("/bench/generate", h, R"({"name":"x"})", "application/json");
          if (r && r->status == 200 && nlohmann::json::parse(r->body, nullptr, false) == want) {
            ++done_;
          } else {
            ++wrong_;
          }
        }
      });
    }
  }
  ~GenerationLoad() { Stop(); }
  void Stop() {
    stop_ = true;
    for (auto& t : threads_) {
      if (t.joinable()) t.join();
    }
  }
  uint64_t done() const { return done_; }
  uint64_t wrong() const { return wrong_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> done_{0}, wrong_{0};
  std::vector<std::thread> threads_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// range(0): 0 constant list, 1 design-package listing; range(1): 1 a new
// connection per request, 0 one keep-alive connection.
void BM_HelpUnderGenerationLoad(benchmark::State& state) {
  const Service& service = StartService();
  const char* path = state.range(0) == 0 ? "/help/domain/types" : "/help/attributes";
  const bool fresh = state.range(1) == 1;
  httplib::Headers h = {{"X-Zints-Path", service.packageRoot}, {"X-Zint-Name", "shop"}};
  const nlohmann::json want = WantedHelp(path, service.packageRoot);
  GenerationLoad load(service.port, service.packageRoot + "code/");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the load build up
  const uint64_t generatedBefore = load.done();
  std::vector<double> ms;
  httplib::Client keep("127.0.0.1", service.port);
  keep.set_keep_alive(true);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    httplib::Result r = fresh ? httplib::Client("127.0.0.1", service.port).Get(path, h) : keep.Get(path, h);
    auto end = std::chrono::steady_clock::now();
    if (!r || r->status != 200 || nlohmann::json::parse(r->body, nullptr, false) != want) {
      quorvel::bench::Wrong(state, std::string(path) + ": " + (r ? r->body.substr(0, 300) : "no reply"));
      break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  load.Stop();
  if (load.wrong() > 0) {
    quorvel::bench::Wrong(state, std::to_string(load.wrong()) + " wrong generation replies");
  }
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
  state.counters["generations"] = static_cast<double>(load.done() - generatedBefore);
}

BENCHMARK(BM_HelpUnderGenerationLoad)
    ->ArgNames({"listing", "fresh_conn"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace quorvel::web

int main(int argc, char** argv) { return quorvel::bench::RunBenchmarks(argc, argv); }
