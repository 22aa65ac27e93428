// Parse throughput over the Go 1.19 source tree, next to gofmt's time for
// the same files (gofmt -l in one process: parse, print and compare). A
// file of the tree that does not parse, or a gofmt that fails, fails the
// run (exit status 1); the list of files handed to gofmt lives in a
// temporary folder of the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gosrc/parser.h"
#include "platform/gosrc/resolve.h"
#include "support/go_tree.h"
#include "support/outcome.h"

namespace {

namespace fs = std::filesystem;
using quorvel::platform::gosrc::ParseFile;

// paths[i] and sources[i] belong to the same file, so both grow together; bytes is the summed size
// of the sources.
struct Corpus {
  std::vector<std::string> paths;
  std::vector<std::string> sources;
  int64_t bytes = 0;
};

// Built on the first call and kept until exit, so both benchmarks share one copy and no file is
// read inside the timed parse loop. Without a tree it comes back empty, which callers must check.
const Corpus& GetCorpus() {
  static Corpus* corpus = [] {
    auto* c = new Corpus;
    const std::string root = quorvel::bench::GoRoot() + "/src";
    // An empty GoRoot() leaves just "/src", which must not be walked even if the machine has such
    // a folder.
    if (root == "/src" || !fs::exists(root)) return c;
    auto opts = fs::directory_options::follow_directory_symlink;
    for (auto it = fs::recursive_directory_iterator(root, opts); it != fs::recursive_directory_iterator();
         ++it) {
      if (it->is_directory() && it->path().filename() == "testdata") {
        // Keeps the iterator from entering the folder on its next step; continue alone would only
        // skip the folder's own entry.
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file() || it->path().extension() != ".go") continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      c->paths.push_back(it->path().string());
      c->sources.push_back(ss.str());
      c->bytes += static_cast<int64_t>(c->sources.back().size());
    }
    return c;
  }();
  return *corpus;
}

void BM_ParseGoTree(benchmark::State& state) {
  const Corpus& c = GetCorpus();
  if (c.sources.empty()) {
    state.SkipWithError("no Go source tree");
    return;
  }
  // Counts parses, not files: one bad file over 10 iterations adds 10. Only the first path is
  // kept.
  size_t failed = 0;
  std::string first;
  for (auto _ : state) {
    for (size_t i = 0; i < c.sources.size(); i++) {
      auto sf = ParseFile(c.paths[i], c.sources[i]);
      if (!sf->ok() && failed++ == 0) first = c.paths[i];
      // Resolve takes a reference, so a null file() has to be ruled out first.
      if (state.range(0) != 0 && sf->file() != nullptr) quorvel::platform::gosrc::Resolve(*sf->file());
      benchmark::DoNotOptimize(sf->file());
    }
  }
  if (failed > 0) {
    quorvel::bench::Wrong(state, std::to_string(failed) + " parses of the tree's files failed, the first " + first);
    return;
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["files"] = static_cast<double>(c.sources.size());
}
BENCHMARK(BM_ParseGoTree)->Arg(0)->Arg(1)->ArgName("resolve")->Unit(benchmark::kMillisecond);

void BM_GofmtGoTree(benchmark::State& state) {
  const Corpus& c = GetCorpus();
  std::string gofmt;
  // The later match wins: with both present, the tree's own gofmt is used.
  for (const std::string& p : {std::string("/usr/bin/gofmt"), quorvel::bench::GoRoot() + "/bin/gofmt"}) {
    if (fs::exists(p)) gofmt = p;
  }
  if (c.sources.empty() || gofmt.empty()) {
    state.SkipWithError("no gofmt or Go source tree");
    return;
  }
  quorvel::bench::ScratchFolder scratch("quorvel-bench-gosrc");
  const fs::path list = fs::path(scratch.path()) / "files.txt";
  {
    std::ofstream out(list);
    for (const auto& p : c.paths) out << p << '\n';
  }
  // Output is discarded; only the exit status counts, and xargs turns a failing gofmt into a
  // nonzero one.
  std::string cmd = "xargs -a " + list.string() + " -n 100000 " + gofmt + " -l > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      quorvel::bench::Wrong(state, "gofmt failed on the tree's files");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
}
// Wall time, because gofmt's work happens in child processes that this process's CPU clock leaves
// out.
BENCHMARK(BM_GofmtGoTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return quorvel::bench::RunBenchmarks(argc, argv); }
