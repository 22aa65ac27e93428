#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support/process.h"

using quorvel::testing::QuorvelBin;
using quorvel::testing::RunProcess;

namespace {

TEST(Binary, HelpAndParseErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string inOut;
    std::string errPrefix;
  };
  const Case cases[] = {
      {{}, 0, "Quorvel是一个项目辅助开发工具", ""},
      {{"gen"}, 0, "gen GEN_SUB_CMD", ""},
      {{"gen", "--help"}, 0, "代码生成路径", ""},
      {{"http", "--help"}, 0, "启动端口", ""},
      {{"--nope"}, 1, "", "Error: "},
      {{"gen", "nosuch", "-n", "x"}, 1, "", "Error: "},
      {{"http", "--port", "eighty"}, 1, "", "Error: "},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    auto r = RunProcess(QuorvelBin(), c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.inOut.empty()) {
      EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
    }
    if (!c.errPrefix.empty()) {
      EXPECT_EQ(r.err.rfind(c.errPrefix, 0), 0u) << r.err;
    }
  }
}

}  // namespace

namespace {

// Columns a help line takes up to a byte offset: East Asian wide
// characters take two.
size_t Columns(const std::string& line, size_t end) {
  size_t columns = 0;
  for (size_t i = 0; i < end;) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < line.size(); ++k) cp = (cp << 6) | (line[i + k] & 0x3F);
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6);
    columns += wide ? 2 : 1;
    i += n;
  }
  return columns;
}

// The rows of each section of a help text ("Options", ...): the first cell
// and the display column where the second starts (0 when there is none).
struct HelpRow {
  std::string first;
  std::string second;
  size_t column;
};
std::map<std::string, std::vector<HelpRow>> HelpSections(const std::string& help) {
  std::map<std::string, std::vector<HelpRow>> sections;
  std::string section;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      section = line.back() == ':' ? line.substr(0, line.size() - 1) : "";
      continue;
    }
    if (section.empty()) continue;
    const size_t start = line.find_first_not_of(' ');
    const size_t gap = line.find("  ", start);
    if (start > 2 && !sections[section].empty() && sections[section].back().second.empty()) {
      // The description of a long first cell, on a line of its own.
      sections[section].back().second = line.substr(start);
      sections[section].back().column = Columns(line, start);
      continue;
    }
    HelpRow row{line.substr(start, gap == std::string::npos ? std::string::npos : gap - start), "", 0};
    if (gap != std::string::npos) {
      const size_t text = line.find_first_not_of(' ', gap);
      row.second = line.substr(text);
      row.column = Columns(line, text);
    }
    sections[section].push_back(row);
  }
  return sections;
}

// Every sub-command's help lists its own flags and the `gen` flags it takes,
// with types, defaults (booleans too) and the required ones marked, every
// description starting in one display column.
TEST(Binary, SubCommandHelpShowsEveryFlagAligned) {
  auto gen = RunProcess(QuorvelBin(), {"gen", "--help"});
  ASSERT_EQ(gen.status, 0) << gen.err;
  const auto genSections = HelpSections(gen.out);
  ASSERT_TRUE(genSections.count("Subcommands")) << gen.out;
  ASSERT_EQ(genSections.at("Subcommands").size(), 14u) << gen.out;
  const std::vector<std::pair<std::string, std::string>> inherited = {
      {"-e,--zintsPath TEXT=./", "zint文件夹路径"},
      {"-c,--codePath TEXT=./", "代码生成路径"},
      {"-n,--zintName TEXT REQUIRED", "zint名称"},
  };
  for (const HelpRow& sub : genSections.at("Subcommands")) {
    SCOPED_TRACE(sub.first);
    auto help = RunProcess(QuorvelBin(), {"gen", sub.first, "--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const auto sections = HelpSections(help.out);
    ASSERT_TRUE(sections.count("Options")) << help.out;
    ASSERT_TRUE(sections.count("Options inherited from gen")) << help.out;
    std::vector<std::pair<std::string, std::string>> got;
    for (const HelpRow& row : sections.at("Options inherited from gen")) got.emplace_back(row.first, row.second);
    EXPECT_EQ(got, inherited) << help.out;
    std::set<size_t> columns;
    for (const auto& [title, rows] : sections) {
      for (const HelpRow& row : rows) {
        if (!row.second.empty()) columns.insert(row.column);
      }
    }
    EXPECT_EQ(columns.size(), 1u) << help.out;
  }

  // Defaults with wide characters, a required one among them, and booleans.
  auto project = RunProcess(QuorvelBin(), {"gen", "zint-dsl-project", "--help"});
  std::map<std::string, std::string> rows;
  const auto projectSections = HelpSections(project.out);
  ASSERT_TRUE(projectSections.count("Options")) << project.out;
  for (const HelpRow& row : projectSections.at("Options")) rows[row.first] = row.second;
  EXPECT_EQ(rows["--pn TEXT REQUIRED"], "project名称") << project.out;
  EXPECT_EQ(rows["--cn TEXT=project联系人 REQUIRED"], "project联系人") << project.out;
  EXPECT_EQ(rows["--pd TEXT=project描述说明"], "project描述说明") << project.out;
  EXPECT_EQ(rows["--as=true"], "是否导入默认公共Attributes") << project.out;
  auto api = RunProcess(QuorvelBin(), {"gen", "zint-dsl-api", "--help"});
  EXPECT_NE(api.out.find("\n  --curd=false "), std::string::npos) << api.out;
  auto schema = RunProcess(QuorvelBin(), {"gen", "zint-dsl-schema", "--help"});
  EXPECT_NE(schema.out.find("\n  --ars TEXT ... "), std::string::npos) << schema.out;
}

TEST(Binary, GenerationRoadOnTheBuiltBinary) {
  // The package name is required for generator sub-commands only.
  auto missing = RunProcess(QuorvelBin(), {"gen", "zint-dsl-api", "--an", "user", "--sn", "user"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.rfind("Error: ", 0), 0u) << missing.err;
  EXPECT_NE(missing.err.find("zintName"), std::string::npos) << missing.err;
  // The help after the report shows the flag it names.
  EXPECT_NE(missing.err.find("\n  -n,--zintName TEXT REQUIRED "), std::string::npos) << missing.err;
  EXPECT_TRUE(missing.out.empty()) << missing.out;

  // An empty value after "=" takes no further word: the package name is
  // empty, "--ov" stays a flag of its own.
  auto empty = RunProcess(QuorvelBin(), {"gen", "-e", "/nonexist/", "-c", "o/", "openapi", "--zintName=", "--ov", "v3"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err.find("--ov"), std::string::npos) << empty.err;
  EXPECT_NE(empty.err.find("\"[/nonexist]\""), std::string::npos) << empty.err;

  // A failure text with a percent sign reaches standard error unchanged and
  // without an added line end.
  auto failed = RunProcess(QuorvelBin(), {"gen", "-e", "/tmp/", "-n", "quorvel-never", "zint-dsl-project", "--pn",
                                          "50%/s", "--cn", "x"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("50%/s"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.back(), '\n') << failed.err;
  EXPECT_TRUE(failed.out.empty()) << failed.out;
}

}  // namespace

namespace {

// The README's main command must keep working on the bundled example: one
// folder per stack, and a second run into the same folder refuses instead of
// appending the factory functions again.
TEST(Binary, ExampleScriptGeneratesFromTheExamplePackage) {
  const std::string out = ::testing::TempDir() + "quorvel-example-" + std::to_string(::getpid()) + "/";
  auto r = RunProcess("/bin/bash", {QUORVEL_SOURCE_DIR "/scripts/example.sh", out});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const std::string file :
       {"openapi/shop/document/openapi/swagger.yaml", "go/shop/main.go", "go/shop/pkg/domain/order.go",
        "go/shop/pkg/application/domain/service/order.go", "go/shop/pkg/port/beego/controllers/order_controller.go",
        "scala/shop/src/main/scala/com/tessivar/shop/actor/behaviors/domain/order/OrderEntityBehavior.scala",
        "scala/shop/src/main/scala/com/tessivar/shop/actor/behaviors/application/order/OrderServiceBehavior.scala"}) {
    EXPECT_NE(r.out.find("\n" + out + file + "\n"), std::string::npos) << file << "\n" << r.out;
  }
  EXPECT_EQ(r.out.find(out + "shop/"), std::string::npos) << r.out;
  auto again = RunProcess("/bin/bash", {QUORVEL_SOURCE_DIR "/scripts/example.sh", out});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists from an earlier run"), std::string::npos) << again.err;
  EXPECT_EQ(again.out, "");
  RunProcess("/bin/rm", {"-rf", out});
}

}  // namespace

namespace {

// Every file below dir with its content, by path relative to dir.
std::map<std::string, std::string> FilesBelow(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files[std::filesystem::relative(e.path(), dir).string()] = text.str();
  }
  return files;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// Words that are neither flags nor flag values change nothing: each command
// line with extra words writes, prints and ends exactly as the same line
// without them. A list flag takes only the word right after it. {OUT} is
// the run's own output folder, {EX} the folder of the bundled example.
TEST(Binary, ExtraWordsAreIgnored) {
  struct Case {
    std::vector<std::string> plain;
    std::vector<std::string> withExtras;
  };
  const std::vector<std::string> code = {"gen", "-e", "{EX}", "-n", "shop", "-c", "{OUT}"};
  const std::vector<std::string> design = {"gen", "-e", "{OUT}", "-n", "shop"};
  auto line = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {line(code, {"openapi"}), line(code, {"openapi", "extra"})},
      {line(code, {"akka-read", "--mn", "order"}), line(code, {"akka-read", "--mn", "order", "extra"})},
      {line(code, {"akka-read", "--mn", "order"}), line(code, {"akka-read", "extra", "--mn", "order", "more"})},
      {line(code, {"domain", "--mn", "order"}), line(code, {"domain", "service", "--mn", "order", "http"})},
      {line(code, {"go-project", "--dw", "k8s"}), line(code, {"go-project", "a", "--dw", "k8s", "b", "c"})},
      {line(code, {"akka-actor", "--pn", "order", "--an", "order"}),
       line(code, {"akka-actor", "--pn", "order", "x", "--an", "order", "openapi"})},
      {line(design, {"zint-dsl-schema", "--sn", "s", "--ars", "a", "--ans", "c"}),
       line(design, {"zint-dsl-schema", "--sn", "s", "--ars", "a", "b", "--ans", "c", "d"})},
      {line(design, {"zint-dsl-service", "--sn", "user", "--mn", "CURD", "--pars", "p", "--rans", "r"}),
       line(design, {"zint-dsl-service", "--sn", "user", "--mn", "CURD", "--pars", "p", "q", "--rans", "r", "s"})},
      {line(design, {"zint-dsl-project", "--pn", "shop", "--cn", "me"}),
       line(design, {"zint-dsl-project", "shop", "--pn", "shop", "--cn", "me", "zint-dsl-api"})},
      {{"http", "-p", "99999999999"}, {"http", "extra", "-p", "99999999999", "more"}},
  };
  const std::string root = ::testing::TempDir() + "quorvel-extras-" + std::to_string(::getpid());
  int n = 0;
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.withExtras) joined += a + " ";
    SCOPED_TRACE(joined);
    const std::string plainOut = root + "/" + std::to_string(n) + "a/";
    const std::string extrasOut = root + "/" + std::to_string(n++) + "b/";
    auto fill = [](std::vector<std::string> args, const std::string& out) {
      for (auto& a : args) a = ReplaceAll(ReplaceAll(a, "{OUT}", out), "{EX}", QUORVEL_SOURCE_DIR "/examples/");
      return args;
    };
    auto plain = RunProcess(QuorvelBin(), fill(c.plain, plainOut));
    auto extras = RunProcess(QuorvelBin(), fill(c.withExtras, extrasOut));
    EXPECT_EQ(extras.status, plain.status) << extras.err;
    EXPECT_EQ(extras.err, ReplaceAll(plain.err, plainOut, extrasOut));
    EXPECT_EQ(extras.out, ReplaceAll(plain.out, plainOut, extrasOut));
    EXPECT_EQ(FilesBelow(extrasOut), FilesBelow(plainOut));
    if (c.plain[0] == "gen") {
      EXPECT_EQ(plain.status, 0) << plain.err;
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
