// Formatting the Go source tree on one thread, beside gofmt restricted to
// one CPU over the same files (one process, -l), and the ratio of the two.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/printer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace gosrc = quorvel::platform::gosrc;

struct Corpus {
  std::vector<std::string> paths, texts;
};

const Corpus& TheCorpus() {
  static Corpus c = [] {
    Corpus k;
    const char* root = "/usr/lib/go-1.19/src";
    if (!fs::exists(root)) return k;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && it->path().filename() == "testdata") {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file() && it->path().extension() == ".go") k.paths.push_back(it->path().string());
    }
    std::sort(k.paths.begin(), k.paths.end());
    for (auto& p : k.paths) {
      std::ifstream in(p, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      k.texts.push_back(ss.str());
    }
    return k;
  }();
  return c;
}

double oursSeconds = 0, gofmtSeconds = 0;

void BM_PrintCorpusOneThread(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < c.texts.size(); i++) {
      auto sf = gosrc::ParseFile(c.paths[i], c.texts[i]);
      if (!sf->ok()) continue;
      gosrc::SortImports(*sf);
      std::string out = gosrc::PrintFile(*sf);
      bytes += out.size();
      benchmark::DoNotOptimize(out);
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (oursSeconds == 0 || s < oursSeconds) oursSeconds = s;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["files"] = static_cast<double>(c.paths.size());
}
BENCHMARK(BM_PrintCorpusOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GofmtOneCpu(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  std::vector<char*> argv;
  std::string prog = "gofmt", flag = "-l";
  argv.push_back(prog.data());
  argv.push_back(flag.data());
  for (auto& p : c.paths) argv.push_back(const_cast<char*>(p.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; e++)
    if (std::string(*e).rfind("GOMAXPROCS=", 0) != 0) envs.emplace_back(*e);
  envs.emplace_back("GOMAXPROCS=1");
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, "gofmt", &fa, nullptr, argv.data(), envp.data()) != 0) {
      state.SkipWithError("gofmt not found");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (gofmtSeconds == 0 || s < gofmtSeconds) gofmtSeconds = s;
  }
  posix_spawn_file_actions_destroy(&fa);
}
BENCHMARK(BM_GofmtOneCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (oursSeconds > 0 && gofmtSeconds > 0)
    std::printf("gofmt (GOMAXPROCS=1) / ours (one thread): %.2f (gofmt %.2fs, ours %.2fs)\n",
                gofmtSeconds / oursSeconds, gofmtSeconds, oursSeconds);
  return 0;
}
