// Every .go file of the Go source tree (outside testdata) must parse
// without an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gosrc/parser.h"
#include "support/oracles.h"

namespace quorvel::platform::gosrc {
namespace {

namespace fs = std::filesystem;

// Walks the Go source tree that the oracle names, parses each .go file outside testdata
// directories on its own and counts parses and failures. A failing file is reported with its error
// text and the walk goes on, so one run lists them together.
TEST(GoCorpus, EveryFileOfTheGoTreeParses) {
  QUORVEL_NEED_ORACLE(tree, ::quorvel::testing::GoTree());
  int files = 0;
  int failed = 0;
  auto opts = fs::directory_options::follow_directory_symlink;
  for (auto it = fs::recursive_directory_iterator(tree.path, opts); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_directory() && it->path().filename() == "testdata") {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || it->path().extension() != ".go") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto sf = ParseFile(it->path().string(), ss.str());
    files++;
    if (!sf->ok() || sf->file() == nullptr) {
      failed++;
      ADD_FAILURE() << sf->ErrorText();
    }
  }
  // The floor on the count keeps a wrong or nearly empty tree from passing with zero failures.
  EXPECT_GT(files, 4000);
  EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace quorvel::platform::gosrc
