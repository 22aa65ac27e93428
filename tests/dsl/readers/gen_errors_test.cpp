// The same failing packages through the command line: a design-reading
// sub-command prints the reader's message unchanged on standard error,
// nothing on standard output, and exits with status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "failing_packages.h"
#include "support/process.h"

namespace quorvel::dsl::parser::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Paths here come from mkdtemp and hold no quote characters.
Outcome Quorvel(const std::string& args, const fs::path& scratch) {
  const std::string cmd = "'" + ::quorvel::testing::QuorvelBin() + "' " + args + " >'" + (scratch / "out").string() + "' 2>'" +
                          (scratch / "err").string() + "'";
  const int raw = std::system(cmd.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(scratch / "out");
  r.err = Slurp(scratch / "err");
  return r;
}

TEST(GenErrors, OpenapiPrintsTheReaderMessage) {
  TempPackage scratch({});
  for (const FailingPackage& c : FailingPackages()) {
    SCOPED_TRACE(c.name);
    TempPackage pkg(c.Package());
    const Outcome r = Quorvel("gen openapi -e '" + pkg.Parent() + "/' -n pkg -c '" + scratch.Folder() + "/'",
                          scratch.Folder());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, WithFolder(c.want, pkg.Folder()));
  }
}

}  // namespace
}  // namespace quorvel::dsl::parser::testing
