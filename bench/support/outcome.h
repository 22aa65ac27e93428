// What every benchmark shares about how its run ends and where it writes.
// A run that sees one wrong reply or one differing output fails (exit
// status 1), whatever its figures; and a run writes only into a temporary
// folder of its own, so that two runs at once, or a run beside the tests,
// leave each other's files alone.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace quorvel::bench {

namespace detail {
inline std::atomic<bool> wrong{false};
}  // namespace detail

// Marks the run failed and says why on standard error.
inline void Wrong(const std::string& why) {
  detail::wrong = true;
  std::fprintf(stderr, "WRONG: %s\n", why.c_str());
}

// The same, and the benchmark of state ends with the reason as its error.
inline void Wrong(benchmark::State& state, const std::string& why) {
  Wrong(why);
  state.SkipWithError(why.c_str());
}

inline bool AnyWrong() { return detail::wrong; }

// Runs the benchmarks the command line asks for; the exit status is 1 when
// any of them saw a wrong reply or output.
inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return AnyWrong() ? 1 : 0;
}

// A new folder under the system's temporary folder, removed with all it
// holds at destruction unless kept.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& stem) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = tmpl;
  }
  ~ScratchFolder() {
    if (keep_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // Leaves the folder in place for a look at what went wrong, and says so.
  void Keep() {
    if (!keep_) std::fprintf(stderr, "kept %s\n", path_.c_str());
    keep_ = true;
  }

 private:
  std::string path_;
  bool keep_ = false;
};

}  // namespace quorvel::bench
