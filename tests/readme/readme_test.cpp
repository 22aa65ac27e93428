// The README stays true to the program: its shell blocks marked runnable run
// in order in a scratch folder with the built binary, after its first
// command, and print what the text says; and its sub-command and flag
// tables name exactly what the binary's --help lists, with the same
// defaults.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/net.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::testing::QuorvelBin;
using quorvel::testing::RunProcess;

std::vector<std::string> ReadmeLines() {
  std::ifstream in(QUORVEL_SOURCE_DIR "/README.md");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

std::vector<std::string> CodeSpans(const std::string& text) {
  std::vector<std::string> spans;
  for (size_t at = text.find('`'); at != std::string::npos;) {
    const size_t end = text.find('`', at + 1);
    if (end == std::string::npos) break;
    spans.push_back(text.substr(at + 1, end - at - 1));
    at = text.find('`', end + 1);
  }
  return spans;
}

// A flag table as the README gives it: long flag names and default cells.
struct Table {
  std::map<std::string, std::string> defaults;  // "--name" -> default cell
  std::vector<std::string> words;               // first cells that name a sub-command
};

// The tables under the headings that name a command in code:
// `quorvel gen`, `gen <sub-command>`, `quorvel http`.
std::map<std::string, Table> ReadmeTables() {
  std::map<std::string, Table> tables;
  std::string command;
  for (const std::string& line : ReadmeLines()) {
    if (line.rfind("#", 0) == 0) {
      command.clear();
      for (const std::string& span : CodeSpans(line)) {
        if (span == "quorvel gen" || span == "quorvel http" || span.rfind("gen ", 0) == 0) command = span;
      }
      if (!command.empty()) tables[command];
      continue;
    }
    if (command.empty() || line.rfind("|", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 2) continue;
    for (const std::string& span : CodeSpans(cells[0])) {
      if (span.rfind("--", 0) == 0) {
        tables[command].defaults[span] = cells[1];
      } else if (span.find(' ') == std::string::npos && span.rfind("-", 0) != 0) {
        tables[command].words.push_back(span);
      }
    }
  }
  return tables;
}

struct Help {
  std::map<std::string, std::string> defaults;  // "--name" -> default ("" when none shown)
  std::set<std::string> required;               // "--name" of the flags marked REQUIRED
  std::vector<std::string> subcommands;
};

Help HelpOf(const std::vector<std::string>& args) {
  std::vector<std::string> withHelp = args;
  withHelp.push_back("--help");
  auto r = RunProcess(QuorvelBin(), withHelp);
  EXPECT_EQ(r.status, 0) << r.err;
  Help help;
  std::istringstream in(r.out);
  std::string section;
  // "--ov TEXT=v2", "--pn TEXT REQUIRED", "--as=true" (a boolean's default).
  const std::regex option(R"(^\s+(?:-\w,)?(--[A-Za-z]+)(?:(?: [A-Z]+)?=(\S+))?(?: (?!REQUIRED)[A-Z]+)*( REQUIRED)?)");
  const std::regex subcommand(R"(^\s+(\S+)\s)");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != ' ') {
      section = line;
      continue;
    }
    std::smatch m;
    if (section == "Options:" && std::regex_search(line, m, option)) {
      if (m[1] != "--help") help.defaults[m[1]] = m[2];
      if (m[3].matched) help.required.insert(m[1]);
    } else if (section == "Subcommands:" && std::regex_search(line, m, subcommand)) {
      help.subcommands.push_back(m[1]);
    }
  }
  return help;
}

std::vector<std::string> Keys(const std::map<std::string, std::string>& m) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : m) keys.push_back(k);
  return keys;
}

TEST(Readme, TablesNameEverySubCommandAndFlagOfTheHelp) {
  const std::map<std::string, Table> tables = ReadmeTables();
  const Help gen = HelpOf({"gen"});
  ASSERT_FALSE(gen.subcommands.empty());

  // The summary table and the sections: one per sub-command, no other.
  ASSERT_TRUE(tables.count("quorvel gen"));
  EXPECT_EQ(tables.at("quorvel gen").words, gen.subcommands);
  std::set<std::string> sections;
  for (const auto& [command, table] : tables) {
    if (command.rfind("gen ", 0) == 0) sections.insert(command.substr(4));
  }
  EXPECT_EQ(sections, std::set<std::string>(gen.subcommands.begin(), gen.subcommands.end()));

  std::map<std::string, std::vector<std::string>> commands = {{"quorvel gen", {"gen"}}, {"quorvel http", {"http"}}};
  for (const std::string& sub : gen.subcommands) commands["gen " + sub] = {"gen", sub};
  for (const auto& [name, args] : commands) {
    SCOPED_TRACE(name);
    if (!tables.count(name)) {
      ADD_FAILURE() << "no README section for " << name;
      continue;
    }
    const Table& table = tables.at(name);
    const Help help = HelpOf(args);
    EXPECT_EQ(Keys(table.defaults), Keys(help.defaults));
    for (const auto& [flag, def] : help.defaults) {
      if (def.empty() || !table.defaults.count(flag)) continue;
      EXPECT_NE(table.defaults.at(flag).find("`" + def + "`"), std::string::npos)
          << flag << ": the help shows the default " << def << ", the README says " << table.defaults.at(flag);
    }
    for (const auto& [flag, cell] : table.defaults) {
      EXPECT_EQ(cell.find("required") != std::string::npos, help.required.count(flag) == 1)
          << flag << ": the README says " << cell;
    }
  }
}

// A shell block that follows a line "<!-- runnable -->", and the replies
// of the web service that the text after it quotes (code spans that start
// with {"code"), in order.
struct Runnable {
  std::string block;
  std::vector<std::string> replies;
};

std::vector<Runnable> RunnableBlocks() {
  std::vector<Runnable> blocks;
  const std::vector<std::string> lines = ReadmeLines();
  bool marked = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "<!-- runnable -->") {
      marked = true;
      continue;
    }
    if (lines[i].rfind("```", 0) == 0) {
      std::string block;
      for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) block += lines[i] + "\n";
      if (marked) {
        Runnable r{block, {}};
        // The text up to the next block or heading tells what it prints.
        for (size_t j = i + 1; j < lines.size() && lines[j].rfind("```", 0) != 0 && lines[j].rfind("#", 0) != 0;
             ++j) {
          for (const std::string& span : CodeSpans(lines[j])) {
            if (span.rfind("{\"code\"", 0) == 0) r.replies.push_back(span);
          }
        }
        blocks.push_back(r);
      }
    }
    if (!Trim(lines[i]).empty()) marked = false;
  }
  return blocks;
}

// The commands of a block: its lines, one ending in "\" joined with the next.
std::vector<std::string> Commands(const std::string& block) {
  std::vector<std::string> commands;
  std::string command;
  std::istringstream in(block);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\\') {
      command += line.substr(0, line.size() - 1);
      continue;
    }
    command += line;
    if (!Trim(command).empty()) commands.push_back(command);
    command.clear();
  }
  return commands;
}

// Every regular file below dir with its size and change time.
using Snapshot = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

Snapshot Files(const fs::path& dir) {
  Snapshot files;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file()) files[it->path().string()] = {it->file_size(), it->last_write_time()};
  }
  return files;
}

// What the guide says a generation prints: a notice line
// "没有可用于此文件:<path>的代码格式化工具" for every file it wrote that is
// not Go source, then the absolute paths of the files it wrote, one per
// line, in byte order. It writes at least one.
void ExpectGenerationOutput(const std::string& out, const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> written, notGo;
  for (const auto& [path, stamp] : after) {
    auto was = before.find(path);
    if (was == before.end() || was->second != stamp) written.push_back(path);
  }
  EXPECT_FALSE(written.empty()) << "no file written; printed:\n" << out;
  for (const auto& w : written) {
    if (!w.ends_with(".go")) notGo.push_back(w);
  }
  const std::string noticeStart = "没有可用于此文件:", noticeEnd = "的代码格式化工具";
  std::vector<std::string> notices, paths;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(noticeStart, 0) == 0 && line.ends_with(noticeEnd)) {
      EXPECT_TRUE(paths.empty()) << "a notice after the paths: " << line;
      notices.push_back(line.substr(noticeStart.size(), line.size() - noticeStart.size() - noticeEnd.size()));
    } else {
      paths.push_back(line);
    }
  }
  std::sort(notices.begin(), notices.end());
  EXPECT_EQ(paths, written) << out;
  EXPECT_EQ(notices, notGo) << out;
}

using ::quorvel::testing::FreePort;

bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// `quorvel http` in the scratch folder, as a reader would start it there.
class WebService {
 public:
  WebService(const std::string& dir, int port) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      const std::string bin = QuorvelBin(), p = std::to_string(port);
      execl(bin.c_str(), bin.c_str(), "http", "-p", p.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && !Accepts(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~WebService() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

// The blocks run in order in a scratch copy of the repository's example,
// after the guide's first command (scripts/example.sh), each command on its
// own: it succeeds and prints what the text around it says.
TEST(Readme, RunnableBlocksPrintWhatTheGuideSays) {
  const std::vector<Runnable> blocks = RunnableBlocks();
  ASSERT_GE(blocks.size(), 3u);
  const fs::path scratch = fs::temp_directory_path() / ("quorvel-readme-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "bin");
  fs::create_directories(scratch / "scripts");
  fs::copy(QUORVEL_SOURCE_DIR "/examples", scratch / "examples", fs::copy_options::recursive);
  fs::copy_file(QUORVEL_SOURCE_DIR "/scripts/example.sh", scratch / "scripts" / "example.sh");
  fs::create_symlink(fs::absolute(QuorvelBin()), scratch / "bin" / "quorvel");
  const fs::path root = fs::canonical(scratch);
  const std::string path = (root / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  const auto run = [&](const std::string& command) {
    return RunProcess("/bin/bash", {"-c", "set -euo pipefail\nexport PATH='" + path + "'\n" + command}, root.string(),
                      "", {{"QUORVEL_BIN", fs::absolute(QuorvelBin()).string()}});
  };

  // The first command, without the setup that builds the binary.
  auto example = run("./scripts/example.sh");
  ASSERT_EQ(example.status, 0) << example.out << example.err;
  for (const char* stack : {"go", "scala", "openapi"}) EXPECT_TRUE(fs::is_directory(root / "out" / stack / "shop")) << stack;

  const std::string local = "127.0.0.1:8080";
  for (const Runnable& r : blocks) {
    SCOPED_TRACE(r.block);
    std::string block = r.block;
    std::unique_ptr<WebService> service;
    if (block.find(local) != std::string::npos) {
      const int port = FreePort();
      ASSERT_NE(port, 0);
      service = std::make_unique<WebService>(root.string(), port);
      for (size_t at; (at = block.find(local)) != std::string::npos;) {
        block.replace(at, local.size(), "127.0.0.1:" + std::to_string(port));
      }
    }
    size_t reply = 0;
    for (const std::string& command : Commands(block)) {
      SCOPED_TRACE(command);
      const Snapshot before = Files(root);
      auto out = run(command);
      ASSERT_EQ(out.status, 0) << out.out << out.err;
      EXPECT_EQ(out.err, "");
      if (command.rfind("quorvel gen ", 0) == 0) {
        ExpectGenerationOutput(out.out, before, Files(root));
      } else if (command.rfind("curl ", 0) == 0) {
        ASSERT_LT(reply, r.replies.size()) << "the guide quotes no reply for this command";
        std::string want = r.replies[reply++];
        for (size_t at; (at = want.find("<repository>")) != std::string::npos;) want.replace(at, 12, root.string());
        EXPECT_EQ(out.out, want);
      } else {
        ADD_FAILURE() << "a command the test cannot judge";
      }
    }
    EXPECT_EQ(reply, r.replies.size()) << "replies quoted for commands the block does not hold";
  }
  fs::remove_all(scratch);
}

// ---- the message glossary ------------------------------------------------
//
// The rule: every ordinary string literal in the sources under src/ that
// holds a Chinese character is (a piece of) a message a user can meet, and
// must occur word for word in the section "Message glossary" (escapes
// decoded, white space at its ends dropped), except
//   - the literals of the command folders (src/cmd/, src/<module>/cmd/):
//     command descriptions and flag help, which the command tables check;
//   - raw string literals and literals that hold "{{": template texts of
//     generated files;
//   - the few plain literals below that go into generated files as text.
// Comments are not read. A message built from pieces passes when each piece
// does, so the glossary gives it as one template with placeholders.
const std::set<std::string>& GeneratedTexts() {
  static const std::set<std::string> texts = {
      // descriptions of the generated Go integration tests
      "提交数据", "根据参数", "根据", "Id参数返回", "根据参数返回", "列表", "提交正确的新", "数据", "提交正确的",
      "传入有效的", "传入有效的参数", "返回", "返回更新后的", "返回被移除", "的数据", "数据列表",
      // a case name of the generated Scala route test
      "发送正确的初始化数据，创建成功",
      // a failure text of the generated Scala entity behaviour
      "无效的状态转换",
      // descriptions written into generated design files
      "匹配数目", "查询限制", "查询偏离量", "创建", "更新", "移除"};
  return texts;
}

bool HoldsChinese(const std::string& s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // U+3000..U+9FFF (CJK punctuation, kana, ideographs) and U+FF00..U+FFEF
    // (full-width forms) start with these bytes in UTF-8.
    if ((c >= 0xE3 && c <= 0xE9) || (c == 0xEF && static_cast<unsigned char>(s[i + 1]) >= 0xBC)) return true;
  }
  return false;
}

std::string Decoded(const std::string& literal) {
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != '\\' || i + 1 == literal.size()) {
      out += literal[i];
      continue;
    }
    const char e = literal[++i];
    out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
  }
  const size_t b = out.find_first_not_of(" \t\n");
  if (b == std::string::npos) return "";
  return out.substr(b, out.find_last_not_of(" \t\n") - b + 1);
}

// The ordinary string literals of a C++ source, comments and raw strings
// skipped.
std::vector<std::string> PlainLiterals(const std::string& src) {
  std::vector<std::string> out;
  for (size_t i = 0; i < src.size();) {
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
      continue;
    }
    const char c = src[i];
    const bool wordBefore = i > 0 && (std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_');
    if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
      const size_t open = src.find('(', i + 2);
      const std::string end = ")" + src.substr(i + 2, open - i - 2) + "\"";
      i = src.find(end, open);
      if (i == std::string::npos) break;
      i += end.size();
      continue;
    }
    if (c == '\'' && !wordBefore) {
      for (++i; i < src.size() && src[i] != '\''; i += src[i] == '\\' ? 2 : 1) {
      }
      ++i;
      continue;
    }
    if (c == '"') {
      std::string literal;
      for (++i; i < src.size() && src[i] != '"'; ++i) {
        if (src[i] == '\\') literal += src[i++];
        literal += src[i];
      }
      ++i;
      out.push_back(literal);
      continue;
    }
    ++i;
  }
  return out;
}

std::string GlossarySection() {
  std::string section;
  bool in = false;
  for (const std::string& line : ReadmeLines()) {
    if (line.rfind("## ", 0) == 0) in = line == "## Message glossary";
    if (in) section += line + "\n";
  }
  return section;
}

TEST(Readme, GlossaryGivesEveryMessageTemplate) {
  const std::string glossary = GlossarySection();
  ASSERT_FALSE(glossary.empty()) << "no section \"## Message glossary\"";
  const fs::path src = fs::path(QUORVEL_SOURCE_DIR) / "src";
  size_t checked = 0;
  for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    if (it->is_directory() && path.filename() == "cmd") {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& literal : PlainLiterals(text.str())) {
      if (!HoldsChinese(literal) || literal.find("{{") != std::string::npos) continue;
      const std::string message = Decoded(literal);
      if (GeneratedTexts().count(message)) continue;
      ++checked;
      EXPECT_NE(glossary.find(message), std::string::npos)
          << fs::relative(path, src).string() << ": \"" << message << "\" is in no template of the glossary";
    }
  }
  // The scan found the messages at all.
  EXPECT_GT(checked, 100u);
}

// ---- what the generated Go needs -----------------------------------------

// The rows of the support-library table: every code span of the first two
// cells.
std::set<std::string> SupportLibraryTable() {
  std::set<std::string> spans;
  bool in = false;
  for (const std::string& line : ReadmeLines()) {
    if (line.rfind("## ", 0) == 0) in = line == "## What the generated Go needs";
    if (!in || line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(line);
    for (size_t i = 0; i < 2 && i < cells.size(); ++i) {
      for (const std::string& span : CodeSpans(cells[i])) spans.insert(span);
    }
  }
  return spans;
}

// Every support-library package the example's generated Go imports, and
// every name it takes from one, is in the README's table.
TEST(Readme, SupportLibraryTableNamesWhatTheExampleImports) {
  const std::set<std::string> table = SupportLibraryTable();
  ASSERT_FALSE(table.empty()) << "no support-library table";
  const fs::path out = fs::temp_directory_path() / ("quorvel-readme-go-" + std::to_string(getpid()));
  fs::remove_all(out);
  auto r = RunProcess("/bin/bash", {QUORVEL_SOURCE_DIR "/scripts/example.sh", out.string() + "/"}, "", "",
                      {{"QUORVEL_BIN", QuorvelBin()}});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string module = "github.com/quorvel/morvath/";
  const std::regex import("^\\s*(?:import\\s+)?(\\w+\\s+)?\"" + module + "([^\"]+)\"");
  size_t imports = 0;
  for (auto it = fs::recursive_directory_iterator(out / "go"); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file() || it->path().extension() != ".go") continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string src = text.str();
    std::istringstream lines(src);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, import)) continue;
      ++imports;
      const std::string package = m[2];
      std::string alias = Trim(m[1]);
      if (alias.empty()) alias = package.substr(package.rfind('/') + 1);
      SCOPED_TRACE(fs::relative(it->path(), out).string() + ": " + package);
      EXPECT_TRUE(table.count(package)) << "package not in the table";
      const std::regex use("\\b" + alias + "\\.([A-Za-z_]\\w*)");
      for (auto u = std::sregex_iterator(src.begin(), src.end(), use); u != std::sregex_iterator(); ++u) {
        EXPECT_TRUE(table.count((*u)[1])) << "name not in the table: " << (*u)[1];
      }
    }
  }
  EXPECT_GT(imports, 10u);
  fs::remove_all(out);
}

}  // namespace
