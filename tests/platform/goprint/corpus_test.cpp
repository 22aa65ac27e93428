// The printer against gofmt, and the tidier against goimports -format-only,
// on every .go file of the Go source tree outside testdata. The number of
// identical files must not fall below the floor kept beside this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/printer.h"
#include "platform/gosrc/tidy.h"

namespace quorvel::platform::gosrc {
namespace {

namespace fs = std::filesystem;
constexpr const char* kGoRoot = "/usr/lib/go-1.19/src";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(kGoRoot); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == "testdata") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".go") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

int Floor(const char* name) {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/platform/goprint/" + name);
  int n = 0;
  in >> n;
  return n;
}

// First differing line of two texts, for the report.
std::string FirstDiff(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int line = 1;; line++) {
    bool ea = !std::getline(a, la), eb = !std::getline(b, lb);
    if (ea && eb) return "";
    if (ea || eb || la != lb)
      return "line " + std::to_string(line) + "\n  want: " + la + "\n  got:  " + lb;
  }
}

// The reference output of every file: the files are copied into one folder
// that the tool then rewrites in place, in a single run.
std::vector<std::string> Reference(const std::vector<fs::path>& files, const std::string& tool,
                                   const std::string& tag) {
  fs::path dir = fs::path(QUORVEL_BINARY_DIR) / "goprint_corpus" / tag;
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<fs::path> copies;
  for (size_t i = 0; i < files.size(); i++) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05zu.go", i);
    copies.push_back(dir / name);
    fs::copy_file(files[i], copies.back());
  }
  std::string cmd = tool + " -w " + dir.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::vector<std::string> out;
  for (auto& c : copies) out.push_back(ReadFile(c));
  fs::remove_all(dir);
  return out;
}

template <typename Fn>
void Compare(const char* what, const char* floorFile, const char* tool, Fn ours) {
  if (!fs::exists(kGoRoot)) GTEST_SKIP() << "no Go source tree";
  auto files = CorpusFiles();
  auto want = Reference(files, tool, floorFile);
  std::atomic<size_t> next{0};
  std::atomic<int> same{0};
  std::mutex mu;
  std::vector<std::pair<size_t, std::string>> diffs;
  auto work = [&] {
    for (;;) {
      size_t i = next.fetch_add(1);
      if (i >= files.size()) return;
      std::string got = ours(files[i].string(), ReadFile(files[i]));
      if (got == want[i]) {
        same++;
      } else {
        std::lock_guard<std::mutex> lock(mu);
        diffs.emplace_back(i, files[i].string() + ": " + FirstDiff(want[i], got));
      }
    }
  };
  unsigned n = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < n; k++) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  std::sort(diffs.begin(), diffs.end());
  int floor = Floor(floorFile);
  std::printf("%s: %d of %zu files identical (floor %d)\n", what, same.load(), files.size(), floor);
  for (size_t k = 0; k < diffs.size() && k < 8; k++) std::printf("%s\n", diffs[k].second.c_str());
  EXPECT_GE(same.load(), floor);
}

TEST(GoprintCorpus, PrinterMatchesGofmt) {
  Compare("printer", "printer_floor.txt", "gofmt", [](const std::string& path, const std::string& src) {
    auto sf = ParseFile(path, src);
    if (!sf->ok() || sf->file() == nullptr) return std::string();
    SortImports(*sf);
    return PrintFile(*sf);
  });
}

TEST(GoprintCorpus, TidierMatchesGoimports) {
  Compare("tidier", "tidier_floor.txt", "goimports -format-only",
          [](const std::string& path, const std::string& src) {
            auto r = TidyImports(path, src);
            return r.ok() ? *r : std::string();
          });
}

}  // namespace
}  // namespace quorvel::platform::gosrc
