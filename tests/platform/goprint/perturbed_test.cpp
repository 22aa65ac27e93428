// The printer's own layout decisions: every corpus file is laid out badly
// (no indentation, single blanks between tokens, doubled blank lines, see
// Perturb) and our printer's output on that copy must be gofmt's output on
// the same copy. Every copy must come out identical; the floors kept beside
// this test are the number of files of the tree the figures were taken on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/goprint/corpus.h"
#include "platform/goprint/perturb.h"
#include "platform/gosrc/imports.h"
#include "platform/gosrc/printer.h"
#include "support/oracles.h"

namespace quorvel::platform::gosrc {
namespace {

struct Case {
  const char* name;
  const char* src;
  const char* want;
};

const Case kCases[] = {
    {"indentation and alignment go", "package p\n\nvar (\n\ta   = 1 // one\n\tbb  = 2\n)\n",
     "package p\n\n\nvar (\na = 1 // one\nbb = 2\n)\n"},
    {"raw strings and comments keep their lines",
     "package p\n\nvar s = `a\n\t  b`   /* x\n\t  y */\n\t// z   w\n",
     "package p\n\n\nvar s = `a\n\t  b` /* x\n\t  y */\n// z   w\n"},
    {"literals and explicit semicolons stay", "package p\nfunc f() {\tx := \"a  b\";  _ = '\\t' }\n",
     "package p\nfunc f() { x := \"a  b\"; _ = '\\t' }\n"},
};

TEST(GoprintPerturb, LaysOutBadly) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Perturb(c.src), c.want);
  }
  EXPECT_EQ(Perturb("package p\n\nfunc f() {\n\t// a\n\tx()\n}\n// b\nvar v int\n", true),
            "package p\n\n\nfunc f() {\n // a\nx()\n}\n// b\nvar v int\n");
}

void CompareOnCopies(bool keepCommentsOffColumnOne, const char* floorFile) {
  QUORVEL_NEED_ORACLE(tree, ::quorvel::testing::GoTree());
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  auto files = corpus::CorpusFiles(tree.path);
  const int floor = corpus::Floor(floorFile);
  ASSERT_GE(floor, 0) << "no floor in tests/platform/goprint/" << floorFile;
  ASSERT_EQ(static_cast<size_t>(floor), files.size()) << "the floor counts another corpus than " << tree.path;
  std::vector<std::string> texts;
  for (auto& f : files) texts.push_back(Perturb(corpus::ReadFile(f), keepCommentsOffColumnOne));
  auto want = corpus::Reference(texts, gofmt.path, floorFile);
  auto o = corpus::CompareAll(files, want, [&](size_t i) {
    auto sf = ParseFile(files[i], texts[i]);
    if (!sf->ok() || sf->file() == nullptr) return std::string();
    SortImports(*sf);
    return PrintFile(*sf);
  });
  std::printf("perturbed copies: %d of %zu files identical (floor %d)\n", o.same, files.size(), floor);
  for (size_t k = 0; k < o.diffs.size() && k < 20; k++) std::printf("%s\n", o.diffs[k].second.c_str());
  EXPECT_EQ(o.same, floor);
}

// Every comment that the copy moves to the start of a line and that a token
// follows at the start of the next one is laid out by gofmt as a doc
// comment; the files that differ are those.
TEST(GoprintPerturb, PrinterMatchesGofmtOnPerturbedCopies) { CompareOnCopies(false, "perturbed_floor.txt"); }

// The same copies with comments kept where they were off column one: no
// doc comments but the source's own, so what differs here is the printer's.
TEST(GoprintPerturb, PrinterMatchesGofmtOnPerturbedCopiesWithCommentsInPlace) {
  CompareOnCopies(true, "perturbed_comments_floor.txt");
}

}  // namespace
}  // namespace quorvel::platform::gosrc
