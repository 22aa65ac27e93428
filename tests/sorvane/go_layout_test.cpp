// Every generated Go source is in the standard Go layout already as
// written: gofmt leaves each file's declarations unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support.h"
#include "support/oracles.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> GoFiles(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& f : ListFiles(root)) {
    if (fs::path(f).extension() == ".go") out.push_back(f);
  }
  return out;
}

std::string FullProject(const TempDir& out, const std::string& pf, const std::string& mf) {
  RunResult r = RunQuorvel({"gen", "go-project", "-e", ExamplesDir(), "-c", out.path() + "/", "-n", "shop", "--wf",
                            "beego", "--pf", pf, "--mf", mf});
  EXPECT_EQ(r.status, 0) << r.err;
  return out.path() + "/shop";
}

// The file with its source header (leading empty line, package clause,
// import lines as the header section writes them) replaced by the bare
// package clause: what remains is what the file's own templates wrote.
std::string WithoutHeader(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  size_t i = 0;
  if (i < lines.size() && lines[i].empty()) ++i;
  std::string pkg = i < lines.size() ? lines[i++] : "";
  if (i < lines.size() && lines[i] == "import (") {
    while (i < lines.size() && lines[i] != ")") ++i;
    ++i;
  } else if (i < lines.size() && lines[i].rfind("import ", 0) == 0) {
    ++i;
  }
  if (i < lines.size() && lines[i].empty()) ++i;
  std::string body;
  for (; i < lines.size(); ++i) body += lines[i] + "\n";
  return body.empty() ? pkg + "\n" : pkg + "\n\n" + body;
}

TEST(GeneratedGoLayout, TemplatesWriteGofmtLayout) {
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  struct Case {
    std::string pf, mf;
  } cases[] = {{"pg", "sarama"}, {"beego", "kafka"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pf + " " + c.mf);
    TempDir out;
    std::string root = FullProject(out, c.pf, c.mf);
    auto files = GoFiles(root);
    EXPECT_GE(files.size(), 11u);
    for (const auto& f : files) {
      SCOPED_TRACE(f);
      std::string src = WithoutHeader(ReadFile(root + "/" + f));
      int status = 0;
      std::string formatted = Pipe("gofmt", src, &status);
      EXPECT_EQ(status, 0) << formatted;
      EXPECT_EQ(formatted, src);
    }
    // The whole files, headers included, parse as Go.
    int status = 0;
    std::string listing = Pipe("gofmt -e -l '" + root + "'", "", &status);
    EXPECT_EQ(status, 0) << listing;
  }
}

TEST(GeneratedGoLayout, DisabledImportsAreCommentLinesOfTheImportBlock) {
  TempDir out;
  std::string root = FullProject(out, "beego", "sarama");
  EXPECT_NE(ReadFile(root + "/pkg/port/sarama/sarama.go").find("\n\t// \"example.com/shop/pkg/port/sarama/messageHandler\"\n"),
            std::string::npos);
  EXPECT_NE(ReadFile(root + "/pkg/port/beego/beego.go").find("\n\t// _ \"example.com/shop/pkg/port/beego/routers\"\n"),
            std::string::npos);
}

TEST(GeneratedGoLayout, GoPgIsImportedUnderItsPackageName) {
  TempDir out;
  std::string root = FullProject(out, "pg", "");
  std::string init = ReadFile(root + "/pkg/infrastructure/pg/init.go");
  EXPECT_NE(init.find("\n\tpg \"github.com/go-pg/pg/v9\"\n"), std::string::npos) << init;
  EXPECT_NE(init.find("\n\t\"github.com/go-pg/pg/v9/orm\"\n"), std::string::npos) << init;
}

// Go finishing reduces the two factory files to their package clause.
TEST(GeneratedGoLayout, FactoryFilesAreReducedToTheirPackageClause) {
  TempDir out;
  std::string root = FullProject(out, "pg", "");
  EXPECT_EQ(ReadFile(root + "/pkg/application/factory/repository.go"), "package factory\n");
  EXPECT_EQ(ReadFile(root + "/pkg/application/factory/domain_service.go"), "package factory\n");
}

// Unused imports removed and the whole project, headers included, in the
// layout the Go tools leave. The go-pg start-up file calls fmt.Sprintf
// without importing fmt, as its section is written; the project's developer
// adds that import, so the import fixer lists that one file and no other.
TEST(GeneratedGoLayout, GoToolsListNothing) {
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  QUORVEL_NEED_ORACLE(goimports, ::quorvel::testing::Tool("goimports"));
  TempDir out;
  std::string root = FullProject(out, "pg", "sarama");
  struct Case {
    std::string tool, want;
  } cases[] = {{"gofmt -l", ""},
               {"goimports -format-only -l", ""},
               {"goimports -l", root + "/pkg/infrastructure/pg/init.go\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    int status = 0;
    EXPECT_EQ(Pipe(c.tool + " '" + root + "'", "", &status), c.want);
    EXPECT_EQ(status, 0);
  }
  TempDir beego;
  std::string beegoRoot = FullProject(beego, "beego", "kafka");
  int status = 0;
  EXPECT_EQ(Pipe("goimports -l '" + beegoRoot + "'", "", &status), "");
}

}  // namespace
}  // namespace quorvel::sorvane::testing
