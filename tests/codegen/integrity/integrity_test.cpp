// Faults made on purpose around real generations of the built program and
// of its web service: writes that fail part-way, processes killed at random
// points, symbolic links out of the output folder, design files that are no
// regular files, and designs nested deeper than any walk may go. Whatever
// happens, a file under its final name is complete, and a later run
// completes the output.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/files.h"
#include "support/net.h"
#include "support/process.h"

namespace quorvel::codegen {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kExamples = std::string(QUORVEL_SOURCE_DIR) + "/examples/";
constexpr const char* kStagingPrefix = ".quorvel-tmp-";

using ::quorvel::testing::QuorvelBin;
using ::quorvel::testing::ReadFile;
using ::quorvel::testing::WriteFile;

// A fresh folder, removed at the end.
class Scratch : public ::quorvel::testing::TempDir {
 public:
  std::string operator/(const std::string& rel) const { return path() + "/" + rel; }
};

// How a child runs: limits set in it before the program starts.
struct Limits {
  rlim_t fileSize = RLIM_INFINITY;  // writes beyond fail with EFBIG
  rlim_t stack = 0;                 // 0: as inherited
};

struct Ran {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// Starts the program with args; its output goes to the files out and err.
pid_t Start(const std::vector<std::string>& args, const std::string& out, const std::string& err,
            const Limits& limits = {}) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (limits.fileSize != RLIM_INFINITY) {
    // A write past the limit then fails with EFBIG instead of ending the
    // process with SIGXFSZ.
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{limits.fileSize, limits.fileSize};
    setrlimit(RLIMIT_FSIZE, &r);
  }
  if (limits.stack != 0) {
    rlimit r{limits.stack, limits.stack};
    setrlimit(RLIMIT_STACK, &r);
  }
  int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(o, 1);
  dup2(e, 2);
  setenv("QUORVEL_XSRF_KEY", "abcdefghijklmnopqrstuvwxyz01234", 1);
  std::vector<char*> argv;
  std::string bin = QuorvelBin();
  argv.push_back(bin.data());
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(bin.c_str(), argv.data());
  _exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program to its end, or kills it after timeout seconds.
Ran RunQuorvel(const std::vector<std::string>& args, const Limits& limits = {}, int timeout = 60) {
  Scratch io;
  pid_t pid = Start(args, io / "out", io / "err", limits);
  const auto deadline = Clock::now() + std::chrono::seconds(timeout);
  Ran r;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      r.status = Wait(pid);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.out = ReadFile(io / "out");
  r.err = ReadFile(io / "err");
  return r;
}

std::vector<std::string> Gen(const std::string& zints, const std::string& name, const std::string& out,
                             std::vector<std::string> sub) {
  std::vector<std::string> args = {"gen", "-e", zints, "-n", name, "-c", out};
  args.insert(args.end(), sub.begin(), sub.end());
  return args;
}

// Every regular file below dir by its relative path, with its content;
// staging files left by a killed run are counted apart.
struct Tree {
  std::map<std::string, std::string> files;
  int staging = 0;
};

Tree ReadTree(const std::string& dir) {
  Tree t;
  if (!fs::exists(dir)) return t;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    if (e.path().filename().string().starts_with(kStagingPrefix)) {
      ++t.staging;
      continue;
    }
    t.files[fs::relative(e.path(), dir).string()] = ReadFile(e.path());
  }
  return t;
}

// Whether a kill test makes another run after done runs: it makes twenty,
// and while none of them has been killed part-way through its writes it
// goes on, up to 200, since a fast generation on a busy machine leaves a
// narrow window to hit.
bool AnotherKillRun(int done, int partial) {
  constexpr int kKillRuns = 20;
  constexpr int kMostKillRuns = 200;
  return done < kKillRuns || (partial == 0 && done < kMostKillRuns);
}

// How long a run is left before it is killed: on even tries anywhere in a
// run that takes took microseconds in full, on odd ones within the few
// milliseconds of writing, which start once the output folder is made.
void WaitBeforeKill(int i, std::mt19937& random, int64_t took, const std::string& dir) {
  if (i % 2 == 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (took + 1)));
    return;
  }
  for (auto end = Clock::now() + std::chrono::seconds(5); !fs::exists(dir + "/shop") && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
}

// Every file present is the complete file of the undisturbed run.
void ExpectOnlyCompleteFiles(const Tree& got, const Tree& want) {
  for (const auto& [path, content] : got.files) {
    SCOPED_TRACE(path);
    auto it = want.files.find(path);
    ASSERT_NE(it, want.files.end()) << "a file the undisturbed run does not write";
    EXPECT_EQ(content.size(), it->second.size());
    EXPECT_TRUE(content == it->second);
  }
}

TEST(OutputIntegrity, WriteFailingPartWayLeavesNoBrokenFileAndARerunCompletes) {
  // The first run gets a file-size limit that one of its files exceeds; the
  // second runs without it. Before both, the same preparation in the
  // reference folder and in the faulty one.
  const std::string padding = "// " + std::string(4700, 'x') + "\n";
  struct Case {
    const char* name;
    std::vector<std::string> prepare;  // sub-command run first, unlimited
    bool pad;                          // the factory file then made large
    std::vector<std::string> command;
    rlim_t limit;
  };
  const Case cases[] = {
      {"openapi", {}, false, {"openapi"}, 4096},
      {"go-project", {}, false, {"go-project", "--wf", "beego", "--pf", "pg", "--mf", "sarama"}, 1024},
      // Only the appended factory file goes over the limit.
      {"appended factory", {"go-project", "--pf", "pg"}, true,
       {"domain", "--mn", "order", "--mt", "entity", "--pf", "pg"}, 4500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    for (const char* where : {"ref", "faulty"}) {
      if (!c.prepare.empty()) {
        Ran p = RunQuorvel(Gen(kExamples, "shop", s / where + "/", c.prepare));
        ASSERT_EQ(p.status, 0) << p.err;
      }
      if (c.pad) {
        std::ofstream(s / where + "/shop/pkg/application/factory/repository.go", std::ios::app) << padding;
      }
    }
    const Tree before = ReadTree(s / "faulty");
    Ran ref = RunQuorvel(Gen(kExamples, "shop", s / "ref/", c.command));
    ASSERT_EQ(ref.status, 0) << ref.err;
    const Tree want = ReadTree(s / "ref");

    Ran faulty = RunQuorvel(Gen(kExamples, "shop", s / "faulty/", c.command), Limits{.fileSize = c.limit});
    EXPECT_EQ(faulty.status, 1);
    EXPECT_NE(faulty.err.find(": File too large"), std::string::npos) << faulty.err;
    const Tree after = ReadTree(s / "faulty");
    EXPECT_EQ(after.staging, 0);
    for (const auto& [path, content] : after.files) {
      SCOPED_TRACE(path);
      // Complete as the undisturbed run wrote it, or as it was before.
      auto old = before.files.find(path);
      EXPECT_TRUE(content == want.files.at(path) || (old != before.files.end() && content == old->second));
    }

    Ran again = RunQuorvel(Gen(kExamples, "shop", s / "faulty/", c.command));
    EXPECT_EQ(again.status, 0) << again.err;
    const Tree done = ReadTree(s / "faulty");
    EXPECT_TRUE(done.files == want.files);
  }
}

TEST(OutputIntegrity, KilledGenerationLeavesOnlyCompleteFiles) {
  Scratch s;
  const std::vector<std::string> command = {"go-project", "--wf", "beego", "--pf", "pg", "--mf", "sarama"};
  const auto started = Clock::now();
  Ran ref = RunQuorvel(Gen(kExamples, "shop", s / "ref/", command));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
  ASSERT_EQ(ref.status, 0) << ref.err;
  const Tree want = ReadTree(s / "ref");
  std::mt19937 random(std::random_device{}());
  int partial = 0;
  for (int i = 0; AnotherKillRun(i, partial); ++i) {
    SCOPED_TRACE(i);
    const std::string dir = s / ("k" + std::to_string(i));
    pid_t pid = Start(Gen(kExamples, "shop", dir + "/", command), s / "out", s / "err");
    WaitBeforeKill(i, random, took, dir);
    kill(pid, SIGKILL);
    Wait(pid);
    const Tree got = ReadTree(dir);
    ExpectOnlyCompleteFiles(got, want);
    if (!got.files.empty() && got.files.size() < want.files.size()) ++partial;
    // A later run is not misled by what the killed one left.
    Ran again = RunQuorvel(Gen(kExamples, "shop", dir + "/", command));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(ReadTree(dir).files == want.files);
  }
  RecordProperty("killed part-way", partial);
  EXPECT_GT(partial, 0) << "no run was killed while it wrote";
}

using ::quorvel::testing::FreePort;

// `quorvel http` on a free port, ready once constructed; killed (by its
// process id) at destruction unless killed before.
class Service {
 public:
  explicit Service(const Scratch& s, const Limits& limits = {}) : port_(FreePort()) {
    pid_ = Start({"http", "-p", std::to_string(port_)}, s / "service.out", s / "service.err", limits);
    httplib::Client c = Client();
    for (int i = 0; i < 400 && !c.Get("/help/deploy-ways"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Service() { Kill(); }
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait(pid_);
      pid_ = -1;
    }
  }
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    return c;
  }
  // The reply's JSON, or null when there was none.
  nlohmann::json Post(const std::string& path, const httplib::Headers& h, const std::string& body) const {
    auto r = Client().Post(path, h, body, "application/json");
    if (!r) return nullptr;
    return nlohmann::json::parse(r->body, nullptr, false);
  }

 private:
  int port_;
  pid_t pid_ = -1;
};

httplib::Headers Headers(const std::string& zints, const std::string& name, const std::string& code) {
  return {{"X-Zints-Path", zints}, {"X-Zint-Name", name}, {"X-Code-Path", code}};
}

TEST(OutputIntegrity, KilledServiceLeavesOnlyCompleteFiles) {
  Scratch s;
  const std::string body = R"({"webFramework":"beego","deployWay":"k8s"})";
  Tree want;
  int64_t took = 0;
  {
    Service service(s);
    const auto started = Clock::now();
    auto reply = service.Post("/sorvane/project", Headers(kExamples, "shop", s / "ref/"), body);
    took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
    ASSERT_EQ(reply["code"], 0) << reply.dump();
    want = ReadTree(s / "ref");
  }
  std::mt19937 random(std::random_device{}());
  int partial = 0;
  int runs = 0;
  for (int i = 0; AnotherKillRun(i, partial); runs = ++i) {
    SCOPED_TRACE(i);
    const std::string dir = s / ("k" + std::to_string(i));
    Service service(s);
    std::thread request([&] { service.Post("/sorvane/project", Headers(kExamples, "shop", dir + "/"), body); });
    WaitBeforeKill(i, random, took, dir);
    service.Kill();
    request.join();
    const Tree got = ReadTree(dir);
    ExpectOnlyCompleteFiles(got, want);
    if (!got.files.empty() && got.files.size() < want.files.size()) ++partial;
  }
  RecordProperty("killed part-way", partial);
  EXPECT_GT(partial, 0) << "no request was killed while it wrote";
  // Asked again, the service completes every output.
  Service service(s);
  for (int i = 0; i < runs; ++i) {
    SCOPED_TRACE(i);
    const std::string dir = s / ("k" + std::to_string(i));
    auto reply = service.Post("/sorvane/project", Headers(kExamples, "shop", dir + "/"), body);
    EXPECT_EQ(reply["code"], 0) << reply.dump();
    EXPECT_TRUE(ReadTree(dir).files == want.files);
  }
}

TEST(OutputIntegrity, LinkOutOfTheOutputFolderIsRefused) {
  Scratch s;
  fs::create_directories(s / "elsewhere");
  fs::create_directories(s / "out/shop");
  fs::create_directory_symlink("../../elsewhere", s / "out/shop/pkg");
  Ran r = RunQuorvel(Gen(kExamples, "shop", s / "out/", {"go-project"}));
  EXPECT_EQ(r.status, 1);
  const std::string prefix = "refusing to write " + s / "out/shop/pkg/";
  EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
  EXPECT_NE(r.err.find(": a symbolic link leads it out of the output folder " + s / "out/shop"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::is_empty(s / "elsewhere"));
}

TEST(OutputIntegrity, DesignFilesThatAreNoRegularFilesFailNamingThePath) {
  // A FIFO would block the reading for ever, /dev/zero fill memory.
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    fs::create_directories(s / "zints");
    fs::copy(kExamples + "shop", s / "zints/shop", fs::copy_options::recursive);
    const std::string audit = s / "zints/shop/schemas/Audit.yaml";
    fs::remove(audit);
    c.make(audit);
    Ran r = RunQuorvel(Gen(s / "zints/", "shop", s / "out/", {"openapi"}), {}, 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Schema:Audit Error:open " + audit + ": not a regular file");
    EXPECT_TRUE(ReadTree(s / "out").files.empty());
  }
}

// A design package whose schemas T0 ... T<n-1> each hold the next one, used
// by the payload and the result of a method bound to an HTTP route. T0 has
// the identifier the Slick read model finds its rows by, and the id its Go
// entity is identified by.
void WriteChain(const std::string& dir, int n) {
  WriteFile(dir + "/project.yaml",
            "metadata:\n  name: chain\n  repository: example.com/chain\n  contact:\n    name: me\n    email: a@b.c\n");
  for (int i = 0; i < n; ++i) {
    std::string text = "metadata:\n  name: T" + std::to_string(i) + "\n  attributes:\n    - name: v\n";
    if (i == 0) text += "    - name: T0Id\n    - name: id\n";
    if (i + 1 < n) text += "    - name: c\n      type:\n        schema: T" + std::to_string(i + 1) + "\n";
    WriteFile(dir + "/schemas/T" + std::to_string(i) + ".yaml", text);
  }
  WriteFile(dir + "/services/t0/service.yaml", "metadata:\n  name: T0\n");
  WriteFile(dir + "/services/t0/methods/put.yaml",
            "metadata:\n  name: put\n  type: command\n  description: x\n  payload:\n    - name: t\n      type:\n"
            "        schema: T0\n  result:\n    - name: r\n      type:\n        schema: T0\n");
  WriteFile(dir + "/api/http/t0.yaml",
            "metadata:\n  service: T0\n  path: /t\n  endpoints:\n    - method: put\n      route:\n        post: /\n");
}

const char* const kTooDeep = "Schema:T0 Error:schema的嵌套超过了500层(从T0到T500)";

TEST(OutputIntegrity, DeepDesignsFailClearlyAndDesignsAtTheBoundGenerate) {
  Scratch s;
  WriteChain(s / "zints/deep", 20000);
  Ran deep = RunQuorvel(Gen(s / "zints/", "deep", s / "out/", {"openapi"}));
  EXPECT_EQ(deep.status, 1);
  EXPECT_EQ(deep.err, kTooDeep);
  EXPECT_TRUE(ReadTree(s / "out").files.empty());

  // 500 levels, the most a design may nest, on a 2 MiB stack: every family
  // of walks over the design (copies, flattening, bodies, definitions, Go
  // and Scala naming, Go finishing) goes through without overflowing.
  WriteChain(s / "zints/chain", 500);
  const std::vector<std::vector<std::string>> commands = {
      {"go-project", "--pf", "pg"},
      {"openapi"},
      {"domain", "--mn", "T0", "--mt", "entity", "--pf", "pg"},
      {"service", "--sn", "T0", "--pn", "domain"},
      {"http", "--sfn", "domain", "--rn", "t0"},
      {"akka-domain", "--mn", "T0"},
      {"akka-http", "--sfn", "svc", "--rn", "t0", "--mn", "T0"},
      {"akka-read", "--mn", "T0", "--pf", "slick"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    Ran r = RunQuorvel(Gen(s / "zints/", "chain", s / "bound/", command), Limits{.stack = 2 << 20});
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
  }
}

TEST(OutputIntegrity, DepthOverTheServiceOnSmallStacks) {
  // Worker threads get 2 MiB when the main thread's limit is 2 MiB.
  Scratch s;
  WriteChain(s / "zints/chain", 500);
  WriteChain(s / "zints/deep", 501);
  Service service(s, Limits{.stack = 2 << 20});
  const std::string kVersion = R"({"version":"v2"})";
  auto ok = service.Post("/pellion/openapi", Headers(s / "zints/", "chain", s / "out/"), kVersion);
  EXPECT_EQ(ok["code"], 0) << ok.dump();
  auto deep = service.Post("/pellion/openapi", Headers(s / "zints/", "deep", s / "out/"), kVersion);
  EXPECT_EQ(deep, (nlohmann::json{{"code", 500}, {"msg", kTooDeep}}));
}

}  // namespace
}  // namespace quorvel::codegen
