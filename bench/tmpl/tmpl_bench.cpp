// Executes a generator-like template (a Go struct file over 50 field records
// with ranges, ifs, method and function calls) and compares the rate with Go's
// text/template running the same template over the same data. The text this
// engine writes must be the text Go's writes (the oracle's table mode, given
// a table in a temporary folder of the run); a failed execution or another
// text fails the run (exit status 1). Both sides run on the same one CPU
// (as taskset -c would pin them): the Go program inherits this process's
// pinning, so its collector shares the core instead of running beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../tests/platform/tmpl/tmpl_fixture.h"
#include "platform/tmpl/template.h"
#include "support/outcome.h"
#include "support/pin.h"

namespace tmpl = quorvel::platform::tmpl;

namespace {

std::string Dir() { return std::string(QUORVEL_SOURCE_DIR) + "/bench/tmpl/"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The CPU both sides run on, -1 when the process could not be pinned.
int pinnedCpu = -1;

struct Fixture {
  tmpl::Template t;
  tmpl::Value data;
};

const Fixture& Get() {
  static const Fixture f = [] {
    tmpl::FuncMap funcs{{"upper", tmpl::testing::TableFunc("upper")}};
    auto t = tmpl::Template::Parse("bench", ReadFile(Dir() + "bench_template.tmpl"), funcs);
    if (!t.ok()) throw quorvel::platform::base::InternalError(t.error().message);
    return Fixture{*t, tmpl::testing::FromJson(nlohmann::json::parse(ReadFile(Dir() + "bench_data.json")))};
  }();
  return f;
}

void BM_Execute(benchmark::State& state) {
  const Fixture& f = Get();
  std::string out;
  for (auto _ : state) {
    out.clear();
    auto st = f.t.Execute(f.data, out);
    benchmark::DoNotOptimize(out.data());
    if (!st.ok()) {
      quorvel::bench::Wrong(state, st.error().message);
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_Execute);

void BM_Parse(benchmark::State& state) {
  std::string text = ReadFile(Dir() + "bench_template.tmpl");
  tmpl::FuncMap funcs{{"upper", tmpl::testing::TableFunc("upper")}};
  for (auto _ : state) {
    auto t = tmpl::Template::Parse("bench", text, funcs);
    benchmark::DoNotOptimize(t.ok());
  }
}
BENCHMARK(BM_Parse);

// ns per execution, by a plain timed loop like the Go side's.
double CppNsPerOp(int n) {
  const Fixture& f = Get();
  std::string out;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) {
    out.clear();
    if (!f.t.Execute(f.data, out).ok()) {
      quorvel::bench::Wrong("the template failed to execute");
      return 0;
    }
  }
  auto el = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(el).count() / n;
}

double GoNsPerOp(int n) {
  std::string cmd = std::string(QUORVEL_BINARY_DIR) + "/oracle/tmpl bench " + Dir() + "bench_template.tmpl " +
                    Dir() + "bench_data.json " + std::to_string(n);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return 0;
  long long ns = 0, bytes = 0;
  if (fscanf(p, "%lld %lld", &ns, &bytes) != 2) ns = 0;
  pclose(p);
  return static_cast<double>(ns);
}

// This engine's text against Go's for the template and data: false when
// Go's could not be had (no oracle program).
bool CompareWithGo() {
  const std::string oracle = std::string(QUORVEL_BINARY_DIR) + "/oracle/tmpl";
  if (access(oracle.c_str(), X_OK) != 0) return false;
  quorvel::bench::ScratchFolder scratch("quorvel-bench-tmpl");
  const std::string table = scratch.path() + "/table.json";
  nlohmann::json row = {{"name", "bench"},
                        {"text", ReadFile(Dir() + "bench_template.tmpl")},
                        {"data", nlohmann::json::parse(ReadFile(Dir() + "bench_data.json"))},
                        {"funcs", {"upper"}}};
  std::ofstream(table) << nlohmann::json::array({row}).dump();
  std::string got;
  if (FILE* p = popen((oracle + " " + table).c_str(), "r")) {
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) got.append(buf, n);
    if (pclose(p) != 0) got.clear();
  }
  const nlohmann::json results = nlohmann::json::parse(got, nullptr, /*allow_exceptions=*/false);
  if (results.is_discarded() || results.size() != 1) {
    quorvel::bench::Wrong("the Go oracle gave no result for the template");
    return true;
  }
  const Fixture& f = Get();
  std::string ours;
  auto st = f.t.Execute(f.data, ours);
  if (!st.ok()) {
    quorvel::bench::Wrong("this engine failed: " + st.error().message);
  } else if (results[0].value("err", "") != "") {
    quorvel::bench::Wrong("Go's text/template failed: " + results[0].value("err", ""));
  } else if (results[0].value("out", "") != ours) {
    quorvel::bench::Wrong("this engine's text differs from Go's (" + std::to_string(ours.size()) + " bytes against " +
                          std::to_string(results[0].value("out", "").size()) + ")");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  pinnedCpu = quorvel::bench::PinToOneCpu();
  const int status = quorvel::bench::RunBenchmarks(argc, argv);
  const bool compared = CompareWithGo();
  // Best of three rounds on each side, interleaved, so a busy machine
  // skews both alike.
  const int n = 2000;
  double cpp = 0, go = 0;
  for (int round = 0; round < 3; round++) {
    double c = CppNsPerOp(n), g = GoNsPerOp(n);
    if (cpp == 0 || c < cpp) cpp = c;
    if (go == 0 || (g > 0 && g < go)) go = g;
  }
  if (go > 0) {
    std::printf("Go text/template: %.0f ns/op, this engine: %.0f ns/op, rate ratio (C++/Go): %.2fx (%s)\n", go,
                cpp, go / cpp, pinnedCpu >= 0 ? ("both on CPU " + std::to_string(pinnedCpu)).c_str() : "not pinned");
  } else {
    std::printf("Go oracle not available; this engine: %.0f ns/op\n", cpp);
  }
  if (!compared) {
    std::printf("output: not compared (no Go oracle)\n");
  } else {
    std::printf("output: %s\n", quorvel::bench::AnyWrong() ? "WRONG (see above)" : "the same as Go's");
  }
  return status != 0 || quorvel::bench::AnyWrong() ? 1 : 0;
}
