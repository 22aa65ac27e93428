// Formatting the Go source tree on one thread beside gofmt over the same
// files (one process, -l, GOMAXPROCS=1), both on the same one CPU (as
// taskset -c would pin them) and in turn, round by round, so that both see
// the same machine; the ratio of their medians; how many files come out as
// gofmt writes them; and the peak memory of formatting the largest file
// alone, in a child process, against its size. Every file must come out as
// gofmt writes it: one that does not fails the run (exit status 1). Its
// files live in a temporary folder of the run.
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
#include "support/go_tree.h"
#include "support/outcome.h"
#include "support/pin.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace gosrc = quorvel::platform::gosrc;
using quorvel::bench::Wrong;

quorvel::bench::ScratchFolder& Scratch() {
  static quorvel::bench::ScratchFolder folder("quorvel-bench-goprint");
  return folder;
}

struct Corpus {
  std::vector<std::string> paths, texts;
};

const Corpus& TheCorpus() {
  static Corpus c = [] {
    Corpus k;
    const std::string root = quorvel::bench::GoRoot() + "/src";
    if (root == "/src" || !fs::exists(root)) return k;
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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string s(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
  in.seekg(0);
  in.read(s.data(), static_cast<std::streamsize>(s.size()));
  return s;
}

std::string Format(const std::string& path, std::string text) {
  auto sf = gosrc::ParseFile(path, std::move(text));
  if (!sf->ok()) return "";
  gosrc::SortImports(*sf);
  return gosrc::PrintFile(*sf);
}

// gofmt's output for every corpus file: copies rewritten in place. Empty
// when gofmt failed.
const std::vector<std::string>& GofmtOutputs() {
  static std::vector<std::string> out = [] {
    const Corpus& c = TheCorpus();
    std::vector<std::string> o;
    fs::path dir = fs::path(Scratch().path()) / "reference";
    fs::create_directories(dir);
    std::vector<fs::path> copies;
    for (size_t i = 0; i < c.texts.size(); i++) {
      copies.push_back(dir / ("f" + std::to_string(i) + ".go"));
      std::ofstream(copies.back(), std::ios::binary) << c.texts[i];
    }
    std::string cmd = "gofmt -w " + dir.string() + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return o;
    for (auto& p : copies) o.push_back(ReadAll(p.string()));
    fs::remove_all(dir);
    return o;
  }();
  return out;
}

// The CPU both sides run on, -1 when the process could not be pinned.
int pinnedCpu = -1;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds of formatting the whole corpus in this process.
double OursOnce(size_t& bytes) {
  const Corpus& c = TheCorpus();
  auto t0 = std::chrono::steady_clock::now();
  for (size_t i = 0; i < c.texts.size(); i++) {
    auto sf = gosrc::ParseFile(c.paths[i], c.texts[i]);
    if (!sf->ok()) continue;
    gosrc::SortImports(*sf);
    std::string out = gosrc::PrintFile(*sf);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Seconds of one gofmt -l process over the whole corpus, or -1.
double GofmtOnce() {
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
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  const int spawned = posix_spawnp(&pid, "gofmt", &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double oursMedian = 0, gofmtMedian = 0;

// Ours and gofmt in turn, the order swapped every round.
void BM_OursAndGofmtInTurnOnOneCpu(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.paths.empty()) {
    state.SkipWithError("no Go source tree");
    return;
  }
  std::vector<double> ours, gofmt;
  size_t bytes = 0;
  constexpr int kRounds = 5;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (int k = 0; k < 2; ++k) {
        if ((round + k) % 2 == 0) {
          ours.push_back(OursOnce(bytes));
          continue;
        }
        const double g = GofmtOnce();
        if (g < 0) {
          state.SkipWithError("gofmt not found");
          return;
        }
        gofmt.push_back(g);
      }
    }
  }
  oursMedian = Median(ours);
  gofmtMedian = Median(gofmt);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["files"] = static_cast<double>(c.paths.size());
  state.counters["cpu"] = pinnedCpu;
  state.counters["ours_s"] = oursMedian;
  state.counters["ours_min_s"] = *std::min_element(ours.begin(), ours.end());
  state.counters["gofmt_s"] = gofmtMedian;
  state.counters["gofmt_min_s"] = *std::min_element(gofmt.begin(), gofmt.end());
  // Outside the timing: every output is gofmt's.
  const auto& want = GofmtOutputs();
  if (want.size() != c.texts.size()) {
    Wrong(state, "gofmt failed on the corpus: nothing to compare with");
    return;
  }
  int same = 0, shown = 0;
  for (size_t i = 0; i < c.texts.size(); i++) {
    if (Format(c.paths[i], c.texts[i]) == want[i]) {
      ++same;
    } else if (shown++ < 8) {
      std::fprintf(stderr, "not as gofmt writes it: %s\n", c.paths[i].c_str());
    }
  }
  state.counters["identical"] = same;
  if (static_cast<size_t>(same) != c.texts.size()) {
    Wrong(state, std::to_string(c.texts.size() - static_cast<size_t>(same)) + " of " + std::to_string(c.texts.size()) +
                     " files differ from gofmt's output");
  }
}
BENCHMARK(BM_OursAndGofmtInTurnOnOneCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

constexpr const char* kChildFlag = "--format-one=";
std::string selfPath;

// Peak resident memory, in bytes, of a child process of this program that
// formats only the file at path (nothing loaded before it). The child reads
// its own high-water mark: the maxrss that wait4 reports would start from
// this process's, which a spawned child inherits across exec.
long ChildPeak(const std::string& path) {
  std::string cmd = "'" + selfPath + "' '" + kChildFlag + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  long kb = -1;
  if (std::fscanf(p, "%ld", &kb) != 1) kb = -1;
  if (pclose(p) != 0) return -1;
  return kb * 1024L;
}

// The child's peak resident set so far, in kB.
long HighWaterKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long kb = -1;
  while (in >> key) {
    if (key == "VmHWM:") {
      in >> kb;
      break;
    }
    std::getline(in, key);
  }
  return kb;
}

void BM_PeakMemoryLargestFile(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.paths.empty()) {
    state.SkipWithError("no Go source tree");
    return;
  }
  size_t largest = 0;
  for (size_t i = 1; i < c.texts.size(); i++)
    if (c.texts[i].size() > c.texts[largest].size()) largest = i;
  // The baseline formats a file of one line: the program's own footprint.
  fs::path tiny = fs::path(Scratch().path()) / "tiny.go";
  std::ofstream(tiny) << "package p\n";
  long peak = 0, base = 0;
  for (auto _ : state) {
    base = ChildPeak(tiny.string());
    peak = ChildPeak(c.paths[largest]);
  }
  fs::remove(tiny);
  if (peak < 0 || base < 0) {
    Wrong(state, "the child that formats one file failed");
    return;
  }
  double size = static_cast<double>(c.texts[largest].size());
  state.counters["file_bytes"] = size;
  state.counters["peak_bytes"] = static_cast<double>(peak - base);
  state.counters["peak_over_size"] = static_cast<double>(peak - base) / size;
  std::printf("largest file %s: %.0f bytes, peak memory above baseline %ld bytes (%.2fx its size)\n",
              c.paths[largest].c_str(), size, peak - base, static_cast<double>(peak - base) / size);
}
BENCHMARK(BM_PeakMemoryLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The child of BM_PeakMemoryLargestFile: format one file and leave.
  if (argc == 2 && std::string(argv[1]).rfind(kChildFlag, 0) == 0) {
    std::string path = argv[1] + std::string(kChildFlag).size();
    std::string out = Format(path, ReadAll(path));
    benchmark::DoNotOptimize(out);
    std::printf("%ld\n", HighWaterKb());
    return out.empty() ? 1 : 0;
  }
  selfPath = fs::canonical("/proc/self/exe").string();
  pinnedCpu = quorvel::bench::PinToOneCpu();
  const int status = quorvel::bench::RunBenchmarks(argc, argv);
  if (oursMedian > 0 && gofmtMedian > 0) {
    std::printf("gofmt (GOMAXPROCS=1) / ours (one thread), medians, both on CPU %d in turn: %.2f"
                " (gofmt %.2fs, ours %.2fs)\n",
                pinnedCpu, gofmtMedian / oursMedian, gofmtMedian, oursMedian);
  }
  return status;
}
