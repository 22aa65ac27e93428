/*
 * Prepares design packages, runs the built program as a child process and collects what it printed
 * or wrote, so that tests can compare results. GenerateGoProject chains several gen commands
 * through RunQuorvel, while ListFiles and ListedPaths turn the folder and the printed output into
 * comparable lists. HttpProgram instead keeps one child alive for its own lifetime: it picks a
 * port, forks, polls until the port accepts, and stops the child in its destructor.
 */
#include "support.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/process.h"

namespace quorvel::sorvane::testing {

namespace fs = std::filesystem;

void WriteDesignPackage(const std::string& dir, const std::string& package, const std::string& projectName,
                        bool withContact) {
  fs::path root = fs::path(dir) / package;
  for (const char* sub : {"schemas", "services", "api/http", "attributes"}) fs::create_directories(root / sub);
  // The name is a single-quoted YAML scalar: a quote inside is doubled.
  std::string quoted;
  // For example, Bob's becomes 'Bob''s' in the file; an undoubled quote would end the scalar
  // early.
  for (char c : projectName) {
    if (c == '\'') quoted += "''";
    else quoted += c;
  }
  std::ofstream f(root / "project.yaml", std::ios::binary);
  f << "version: v1\nkind: Project\nmetadata:\n  name: '" << quoted << "'\n  repository: example.com/demo\n";
  if (withContact) f << "  contact:\n    name: Dev Team\n    email: dev@example.com\n";
}

std::string ExamplesDir() { return std::string(QUORVEL_SOURCE_DIR) + "/examples/"; }

void CopyExampleWith(const std::string& to, const std::map<std::string, std::string>& extraAttributes) {
  // The destination is plain concatenation, so to must end with a slash. Without an overwrite
  // option, fs::copy throws if a target file already exists.
  fs::copy(ExamplesDir() + "shop", to + "shop", fs::copy_options::recursive);
  for (const auto& [schema, items] : extraAttributes) {
    const std::string file = to + "shop/schemas/" + schema + ".yaml";
    std::string text = ReadFile(file);
    // New items go right before the combines key, which puts them at the end of the attribute
    // list. Without that key they are appended to the file, which works only if attributes is its
    // last section and the text ends with a newline.
    const size_t at = text.find("  combines:");
    text.insert(at == std::string::npos ? text.size() : at, items);
    std::ofstream(file, std::ios::binary) << text;
  }
}

std::string AttributeItem(const std::string& name, const std::string& typeKey, const std::string& type) {
  return "    - name: " + name + "\n      description: " + name + "\n      type:\n        " + typeKey + ": " + type +
         "\n";
}

void GenerateGoProject(const std::string& designs, const std::string& out, const std::string& persistence,
                       const std::vector<std::string>& valueObjects, const std::vector<std::string>& entities) {
  // The skeleton comes first because domain generation with a persistence framework is refused
  // while the factory file it writes is absent.
  std::vector<std::vector<std::string>> steps = {
      {"go-project", "--wf", "beego", "--pf", persistence, "--mf", "sarama"}};
  for (const std::string& vo : valueObjects) steps.push_back({"domain", "--mn", vo, "--mt", "valueObject"});
  for (const std::string& e : entities) {
    steps.push_back({"domain", "--mn", e, "--mt", "entity", "--pf", persistence});
    steps.push_back({"service", "--sn", e, "--pn", "domain"});
    steps.push_back({"http", "--rn", e, "--sfn", "domain"});
  }
  for (const std::vector<std::string>& step : steps) {
    // The first word of a step is the subcommand and the rest follows the common options:
    // {"service", "--sn", "order", "--pn", "domain"} becomes gen service -e ... -c out --sn order
    // --pn domain.
    std::vector<std::string> args = {"gen", step[0], "-e", designs, "-n", "shop", "-c", out};
    args.insert(args.end(), step.begin() + 1, step.end());
    RunResult r = RunQuorvel(args);
    ASSERT_EQ(r.status, 0) << step[0] << ": " << r.err;
  }
}

RunResult RunQuorvel(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  RunResult r;
  ::quorvel::testing::ProcessResult p = ::quorvel::testing::RunProcess(::quorvel::testing::QuorvelBin(), args, "", "", env);
  // A child killed by a signal reports -1, which no normal exit status can equal.
  r.status = p.signal != 0 ? -1 : p.status;
  r.out = std::move(p.out);
  r.err = std::move(p.err);
  return r;
}

std::vector<std::string> ListFiles(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code overload a root that can't be opened gives an empty range, so an absent
  // folder yields an empty list, not an exception.
  for (auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> ListedPaths(const std::string& out, const std::string& prefix) {
  std::vector<std::string> paths;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("没有可用于此文件:", 0) == 0) continue;
    if (line.empty()) continue;
    // With prefix /t/shop/ the line /t/shop/main.go becomes main.go; a line without the prefix is
    // kept whole.
    if (line.rfind(prefix, 0) == 0) line = line.substr(prefix.size());
    paths.push_back(line);
  }
  return paths;
}

std::string Pipe(const std::string& command, const std::string& input, int* status) {
  TempDir tmp;
  std::string in = tmp.path() + "/in";
  std::ofstream(in, std::ios::binary) << input;
  // The redirections are appended to the command text, so in a pipeline they bind to its last
  // command. Standard error is merged into the returned text.
  const ::quorvel::testing::ProcessResult r = ::quorvel::testing::RunShell(command + " < '" + in + "' 2>&1");
  if (status) *status = r.signal != 0 ? -1 : r.status;
  return r.out;
}

}  // namespace quorvel::sorvane::testing

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace quorvel::sorvane::testing {

namespace {

int UnusedLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still zero from the initializer, so the kernel chooses a free port, which
  // getsockname then reads back.
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t len = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  close(fd);
  return ok;
}

}  // namespace

HttpProgram::HttpProgram(const std::map<std::string, std::string>& env) {
  const std::string binPath = ::quorvel::testing::QuorvelBin();
  const char* bin = binPath.c_str();
  int port = UnusedLoopbackPort();
  pid_ = fork();
  if (pid_ == 0) {
    // Set after the fork, so the parent's environment stays untouched; execl passes the child's
    // on.
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    FILE* o = freopen("/dev/null", "w", stdout);
    (void)o;
    std::string p = std::to_string(port);
    execl(bin, bin, "http", "-p", p.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips exit handlers and the flushing of stdio buffers
    // copied from the test process.
    _exit(127);
  }
  // Tries up to 1000 times with 10 ms pauses, at least ten seconds in all. On a timeout port_
  // stays 0 but pid_ stays set, so the destructor still stops the child.
  for (int i = 0; i < 1000; ++i) {
    if (Accepts(port)) {
      port_ = port;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

HttpProgram::~HttpProgram() {
  // A failed fork leaves -1 here, and kill with -1 would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Waits until the child has ended and reaps it, so no zombie is left.
  waitpid(pid_, nullptr, 0);
}

}  // namespace quorvel::sorvane::testing
