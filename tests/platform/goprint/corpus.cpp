/*
 * Gathers Go source files, has an outside tool rewrite texts to serve as the reference, and
 * compares other output with such texts on several threads. Results are matched by index: names,
 * want and the argument of ours must follow one order, and Reference returns its texts in the
 * order it received them.
 */
#include "platform/goprint/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace quorvel::platform::gosrc::corpus {

namespace fs = std::filesystem;

std::vector<std::string> CorpusFiles(const std::string& src) {
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == "testdata") {
      // Keeps the walk from going into this folder, so nothing below a testdata folder is listed.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".go") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

int Floor(const char* name) {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/platform/goprint/" + name);
  int n = -1;
  // A failed number read can store 0 in n, so -1 is returned explicitly.
  if (!(in >> n)) return -1;
  return n;
}

std::string FirstDiff(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int line = 1;; line++) {
    bool ea = !std::getline(a, la), eb = !std::getline(b, lb);
    if (ea && eb) return "";
    if (ea || eb || la != lb) return "line " + std::to_string(line) + "\n  want: " + la + "\n  got:  " + lb;
  }
}

namespace {
unsigned Workers() { return std::max(2u, std::thread::hardware_concurrency()); }
}  // namespace

std::vector<std::string> Reference(const std::vector<std::string>& texts, const std::string& tool,
                                   const std::string& tag) {
  fs::path root = fs::path(QUORVEL_BINARY_DIR) / "goprint_corpus" / tag;
  fs::remove_all(root);
  unsigned batches = Workers();
  std::vector<fs::path> copies;
  for (size_t i = 0; i < texts.size(); i++) {
    // Texts are dealt out in turn: with 4 batches, text 5 goes to b1. The first round of texts
    // meets each folder once, which is when it is made.
    fs::path dir = root / ("b" + std::to_string(i % batches));
    if (i < batches) fs::create_directories(dir);
    char name[32];
    std::snprintf(name, sizeof name, "f%05zu.go", i);
    copies.push_back(dir / name);
    std::ofstream(copies.back(), std::ios::binary) << texts[i];
  }
  std::vector<std::thread> runs;
  std::vector<int> status(batches, 0);
  // With fewer texts than batches the later folders do not exist, so no run is started for them
  // and their status stays 0.
  for (unsigned b = 0; b < batches && b < texts.size(); b++) {
    runs.emplace_back([&, b] {
      std::string cmd = tool + " -w " + (root / ("b" + std::to_string(b))).string() + " 2>/dev/null";
      // Each thread writes only its own element of a vector sized beforehand, so no lock is
      // needed.
      status[b] = std::system(cmd.c_str());
    });
  }
  for (auto& t : runs) t.join();
  for (int s : status) EXPECT_EQ(s, 0) << tool << " failed on a batch of " << tag;
  std::vector<std::string> out;
  for (auto& c : copies) out.push_back(ReadFile(c.string()));
  fs::remove_all(root);
  return out;
}

Outcome CompareAll(const std::vector<std::string>& names, const std::vector<std::string>& want,
                   const std::function<std::string(size_t)>& ours) {
  Outcome o;
  std::atomic<size_t> next{0};
  std::atomic<int> same{0};
  std::mutex mu;
  auto work = [&] {
    for (;;) {
      // Each index is handed to exactly one thread, and a thread ends once it draws one past the
      // last.
      size_t i = next.fetch_add(1);
      if (i >= want.size()) return;
      std::string got = ours(i);
      if (got == want[i]) {
        same++;
      } else {
        std::lock_guard<std::mutex> lock(mu);
        o.diffs.emplace_back(i, names[i] + ": " + FirstDiff(want[i], got));
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < Workers(); k++) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  // Threads add differences as they finish, so sorting by index makes the report's order
  // repeatable.
  std::sort(o.diffs.begin(), o.diffs.end());
  o.same = same.load();
  return o;
}

}  // namespace quorvel::platform::gosrc::corpus
