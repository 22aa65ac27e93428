// Executes a generator-like template (a Go struct file over 50 field records
// with ranges, ifs, method and function calls) and compares the rate with Go's
// text/template running the same template over the same data.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../tests/platform/tmpl/tmpl_fixture.h"
#include "platform/tmpl/template.h"

namespace tmpl = quorvel::platform::tmpl;

namespace {

std::string Dir() { return std::string(QUORVEL_SOURCE_DIR) + "/bench/tmpl/"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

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
    if (!st.ok()) state.SkipWithError(st.error().message.c_str());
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
    (void)f.t.Execute(f.data, out);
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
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
    std::printf("Go text/template: %.0f ns/op, this engine: %.0f ns/op, rate ratio (C++/Go): %.2fx\n", go, cpp,
                go / cpp);
  } else {
    std::printf("Go oracle not available; this engine: %.0f ns/op\n", cpp);
  }
  return 0;
}
