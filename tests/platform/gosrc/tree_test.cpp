// The tree of every sampled file of the Go source tree equals the reference
// parser's: the same nodes in the same order with the same start and end
// offsets, the same doc and line comments, the same comment groups; and
// every selector qualifier is bound or unbound as the reference resolves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gosrc/dump.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/resolve.h"
#include "platform/gosrc/walk.h"
#include "support/files.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::platform::gosrc {
namespace {

namespace fs = std::filesystem;

using ::quorvel::testing::ReadFile;

std::string RunCommand(const std::string& cmd) { return ::quorvel::testing::RunShell(cmd).out; }

std::string Dump(const std::string& path, const std::string& src) {
  std::string out = "file " + path + "\n";
  auto sf = ParseFile(path, src);
  if (!sf->ok() || sf->file() == nullptr) return out + "error\n";
  return out + DumpTree(*sf->file());
}

std::string Qualifiers(const std::string& path, const std::string& src) {
  std::string out = "file " + path + "\n";
  auto sf = ParseFile(path, src);
  if (!sf->ok() || sf->file() == nullptr) return out + "error\n";
  Resolve(*sf->file());
  Inspect(sf->file(), [&](Node* n) {
    if (auto* s = As<SelectorExpr>(n)) {
      if (auto* x = As<Ident>(s->x)) {
        out += std::to_string(x->namePos) + " " + std::string(x->name) + " " +
               (x->decl != nullptr ? "1" : "0") + "\n";
      }
    }
    return true;
  });
  return out;
}

// Every third .go file below the Go tree's src folder outside testdata, sorted.
std::vector<std::string> Sample(const std::string& root) {
  std::vector<std::string> files;
  auto opts = fs::directory_options::follow_directory_symlink;
  for (auto it = fs::recursive_directory_iterator(root, opts); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_directory() && it->path().filename() == "testdata") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".go") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> sample;
  for (size_t i = 0; i < files.size(); i += 3) sample.push_back(files[i]);
  return sample;
}

// Runs the reference listing (with flag, if any) and ours over the sample
// and reports the first line where they differ.
void Compare(const std::string& flag, std::string (*ours)(const std::string&, const std::string&)) {
  QUORVEL_NEED_ORACLE(tree, ::quorvel::testing::GoTree());
  QUORVEL_NEED_ORACLE(reference, ::quorvel::testing::BuiltOracle("gosrc_dump"));
  std::vector<std::string> sample = Sample(tree.path);
  fs::path list = fs::temp_directory_path() / ("gosrc_tree_" + std::to_string(::getpid()));
  {
    std::ofstream out(list);
    for (const auto& f : sample) out << f << '\n';
  }
  std::string want =
      RunCommand("xargs -a " + list.string() + " -n 100000 " + reference.path + " " + flag);
  fs::remove(list);
  std::string got;
  for (const auto& f : sample) got += ours(f, ReadFile(f));
  ASSERT_FALSE(want.empty());
  if (got == want) return;
  // Show the first difference with the file it belongs to.
  std::istringstream a(want), b(got);
  std::string la, lb, file;
  int line = 0;
  while (std::getline(a, la) && std::getline(b, lb)) {
    line++;
    if (la.rfind("file ", 0) == 0) file = la;
    if (la != lb) break;
  }
  FAIL() << file << ", line " << line << " of the listing: reference \"" << la << "\", ours \"" << lb
         << "\"";
}

TEST(GoCorpusTree, SampledFilesMatchReferenceParser) { Compare("", Dump); }

TEST(GoCorpusTree, SelectorQualifiersResolveAsReference) { Compare("-quals", Qualifiers); }

}  // namespace
}  // namespace quorvel::platform::gosrc
