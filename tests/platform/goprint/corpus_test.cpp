// The printer against gofmt, and the tidier against goimports -format-only,
// on every .go file of the Go source tree outside testdata. Every file must
// come out identical; the floor kept beside this test is the number of files
// of the tree the figures were taken on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/goprint/corpus.h"
#include "support/oracles.h"
#include "platform/gosrc/imports.h"
#include "platform/gosrc/printer.h"
#include "platform/gosrc/tidy.h"

namespace quorvel::platform::gosrc {
namespace {

template <typename Fn>
void Compare(const char* what, const char* floorFile, const char* tool, const char* flags, Fn ours) {
  QUORVEL_NEED_ORACLE(tree, ::quorvel::testing::GoTree());
  QUORVEL_NEED_ORACLE(reference, ::quorvel::testing::Tool(tool));
  auto files = corpus::CorpusFiles(tree.path);
  const int floor = corpus::Floor(floorFile);
  ASSERT_GE(floor, 0) << "no floor in tests/platform/goprint/" << floorFile;
  ASSERT_EQ(static_cast<size_t>(floor), files.size()) << "the floor counts another corpus than " << tree.path;
  std::vector<std::string> texts;
  for (auto& f : files) texts.push_back(corpus::ReadFile(f));
  auto want = corpus::Reference(texts, reference.path + flags, floorFile);
  auto o = corpus::CompareAll(files, want, [&](size_t i) { return ours(files[i], texts[i]); });
  std::printf("%s: %d of %zu files identical (floor %d)\n", what, o.same, files.size(), floor);
  for (size_t k = 0; k < o.diffs.size() && k < 8; k++) std::printf("%s\n", o.diffs[k].second.c_str());
  EXPECT_EQ(o.same, floor);
}

TEST(GoprintCorpus, PrinterMatchesGofmt) {
  Compare("printer", "printer_floor.txt", "gofmt", "", [](const std::string& path, const std::string& src) {
    auto sf = ParseFile(path, src);
    if (!sf->ok() || sf->file() == nullptr) return std::string();
    SortImports(*sf);
    return PrintFile(*sf);
  });
}

TEST(GoprintCorpus, TidierMatchesGoimports) {
  Compare("tidier", "tidier_floor.txt", "goimports", " -format-only",
          [](const std::string& path, const std::string& src) {
            auto r = TidyImports(path, src);
            return r.ok() ? *r : std::string();
          });
}

}  // namespace
}  // namespace quorvel::platform::gosrc
