// The README stays true to the program: its shell blocks marked runnable run
// against a scratch folder with the built binary, and its sub-command and
// flag tables name exactly what the binary's --help lists, with the same
// defaults.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
  const std::regex option(R"(^\s+(?:-\w,)?(--[A-Za-z]+)(?:\s+\S+?=(\S+))?)");
  const std::regex subcommand(R"(^\s+(\S+)\s)");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != ' ') {
      section = line;
      continue;
    }
    std::smatch m;
    if (section == "Options:" && std::regex_search(line, m, option)) {
      if (m[1] != "--help") help.defaults[m[1]] = m[2];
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
  }
}

// The shell blocks that follow a line "<!-- runnable -->".
std::vector<std::string> RunnableBlocks() {
  std::vector<std::string> blocks;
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
      if (marked) blocks.push_back(block);
    }
    if (!Trim(lines[i]).empty()) marked = false;
  }
  return blocks;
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

TEST(Readme, RunnableBlocksRunInAScratchFolder) {
  const std::vector<std::string> blocks = RunnableBlocks();
  ASSERT_GE(blocks.size(), 3u);
  const fs::path scratch = fs::temp_directory_path() / ("quorvel-readme-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "bin");
  fs::copy(QUORVEL_SOURCE_DIR "/examples", scratch / "examples", fs::copy_options::recursive);
  fs::create_symlink(fs::absolute(QuorvelBin()), scratch / "bin" / "quorvel");
  const std::string path = (scratch / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  const std::string local = "127.0.0.1:8080";
  for (std::string block : blocks) {
    SCOPED_TRACE(block);
    std::unique_ptr<WebService> service;
    if (block.find(local) != std::string::npos) {
      const int port = FreePort();
      ASSERT_NE(port, 0);
      service = std::make_unique<WebService>(scratch.string(), port);
      for (size_t at; (at = block.find(local)) != std::string::npos;) {
        block.replace(at, local.size(), "127.0.0.1:" + std::to_string(port));
      }
    }
    auto r = RunProcess("/bin/bash", {"-c", "set -euo pipefail\nexport PATH='" + path + "'\n" + block},
                        scratch.string());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Replies of the web service that report a failure.
    EXPECT_EQ(r.out.find("\"code\":50"), std::string::npos) << r.out;
  }
  fs::remove_all(scratch);
}

}  // namespace
