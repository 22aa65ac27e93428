// Every sub-command as a whole process, on generated packages of 50 and of
// 2,000 schemas in two shapes (narrow and wide, see package_writer.h): wall
// time and peak resident memory, next to the floor of starting a process at
// all (/bin/true) measured in the same rounds.
//
// With QUORVEL_BASELINE_BIN naming another build, each round runs the floor,
// that build and this one in turn (the order rotating from round to round),
// so both see the same machine; each sub-command's outputs of the two builds
// (standard output and error with the output folder masked, exit status,
// every written file) are compared, and a difference fails the benchmark.
//
// Every run of this build is checked against what it left: it exits 0 with
// nothing on standard error and prints a notice line for every file it
// wrote that is not Go source, then the path of every file it wrote, each
// file it wrote listed; and every round's outcome is the first round's.
// Any fault fails the run (exit status 1) and keeps its temporary folder,
// which is otherwise removed at the end.
//
//   QUORVEL_BIN            the program measured (default: this build's)
//   QUORVEL_BASELINE_BIN   the program to compare with (optional)
//   QUORVEL_BENCH_ROUNDS   rounds on the small package (default 15; the
//                          large package gets a third of them, at least 3)
//
// The peak memory of a child counts from its start: the figure includes
// what the child inherits from this small process at fork, which the floor
// shows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/package_writer.h"
#include "support/outcome.h"

namespace {

namespace fs = std::filesystem;
using quorvel::bench::ApiName;
using quorvel::bench::Layout;
using quorvel::bench::LayoutName;
using quorvel::bench::SchemaName;
using quorvel::bench::ServiceName;

std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : fallback;
}

quorvel::bench::ScratchFolder& Scratch() {
  static quorvel::bench::ScratchFolder folder("quorvel-bench-cli");
  return folder;
}

const std::string& Workspace() { return Scratch().path(); }

// One finished run.
struct Run {
  double ms = 0;
  double peakMb = 0;
  int status = -1;
};

// Runs argv with standard output and error into the files, in folder cwd.
Run Spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(126);
    dup2(o, 1);
    dup2(e, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  Run r;
  int status = 0;
  rusage ru{};
  if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) return r;
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.peakMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Replace(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// What a run left behind, in a form two builds can be compared by: the
// standard streams with the run's folder masked, the exit status, and every
// file under the folder (zints: the design package the run may write into).
// Written file by file, so that this process stays as small as the floor
// shows it.
void WriteOutcome(const std::string& runDir, const Run& r, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "exit " << r.status << "\n";
  for (const char* stream : {"stdout", "stderr"}) {
    std::string text = ReadFile(fs::path(runDir) / stream);
    Replace(text, runDir, "@RUN@");
    out << "== " << stream << "\n" << text << "\n";
  }
  std::vector<std::string> files;
  for (const char* top : {"code", "zints"}) {
    const fs::path base = fs::path(runDir) / top;
    if (!fs::exists(base)) continue;
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_regular_file()) files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) {
    std::string name = f;
    Replace(name, runDir, "@RUN@");
    std::string text = ReadFile(f);
    Replace(text, runDir, "@RUN@");
    out << "== " << name << "\n" << text << "\n";
  }
}

// Whether two files hold the same bytes, read a block at a time.
bool SameFile(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  char bx[65536], by[65536];
  while (x && y) {
    x.read(bx, sizeof bx);
    y.read(by, sizeof by);
    if (x.gcount() != y.gcount() || std::string_view(bx, x.gcount()) != std::string_view(by, y.gcount())) {
      return false;
    }
  }
  return !x && !y;
}

// The regular files below a run's folders code/ and zints/, with their
// sizes and change times: what a run writes shows as a difference.
using Snapshot = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

Snapshot Files(const std::string& runDir) {
  Snapshot files;
  for (const char* top : {"code", "zints"}) {
    const fs::path base = fs::path(runDir) / top;
    if (!fs::exists(base)) continue;
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_regular_file()) files[it->path().string()] = {it->file_size(), it->last_write_time()};
    }
  }
  return files;
}

// What is wrong with a run ("" when nothing), judged by what it left: exit
// status 0, nothing on standard error, and on standard output a notice line
// "没有可用于此文件:<path>的代码格式化工具" for every written file that is
// not Go source, then the absolute paths of the files it wrote or added to,
// in byte order, one per line. A generator writes at least one file.
std::string Fault(const std::string& runDir, const Run& r, const Snapshot& before, bool generates) {
  if (r.status != 0) return "exit status " + std::to_string(r.status);
  const std::string err = ReadFile(fs::path(runDir) / "stderr");
  if (!err.empty()) return "standard error: " + err.substr(0, 300);
  const std::string out = ReadFile(fs::path(runDir) / "stdout");
  if (!generates) return out.empty() ? "nothing on standard output" : "";
  std::vector<std::string> written;
  for (const auto& [path, stamp] : Files(runDir)) {
    auto was = before.find(path);
    if (was == before.end() || was->second != stamp) written.push_back(path);
  }
  if (written.empty()) return "wrote no file";
  const std::string noticeStart = "没有可用于此文件:", noticeEnd = "的代码格式化工具";
  std::vector<std::string> notices, paths;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(noticeStart, 0) == 0 && line.size() > noticeStart.size() + noticeEnd.size() &&
        line.compare(line.size() - noticeEnd.size(), noticeEnd.size(), noticeEnd) == 0) {
      if (!paths.empty()) return "a notice after the paths: " + line;
      notices.push_back(line.substr(noticeStart.size(), line.size() - noticeStart.size() - noticeEnd.size()));
    } else {
      paths.push_back(line);
    }
  }
  if (paths != written) {
    std::string text = "printed paths differ from the files written; written:";
    for (const auto& w : written) text += "\n  " + w;
    return text + "\nprinted:\n" + out.substr(0, 2000);
  }
  std::vector<std::string> notGo;
  for (const auto& p : written) {
    if (!p.ends_with(".go")) notGo.push_back(p);
  }
  std::sort(notices.begin(), notices.end());
  if (notices != notGo) return "the notice lines do not name exactly the files that are not Go source";
  return "";
}

struct Package {
  std::string zints;  // folder that holds it, ending in "/"
  std::string name;
  int schemas;
  Layout layout;
};

const Package& ThePackage(int schemas, Layout layout) {
  static std::map<std::pair<int, Layout>, Package> packages;
  auto it = packages.find({schemas, layout});
  if (it != packages.end()) return it->second;
  Package p{Workspace() + "/packages/", std::string(LayoutName(layout)) + std::to_string(schemas), schemas, layout};
  const std::string err = quorvel::bench::WritePackage(p.zints + p.name, {schemas, layout});
  if (!err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
  return packages.emplace(std::make_pair(schemas, layout), p).first->second;
}

// A sub-command with its own flags; writesPackage: a design-file generator,
// which writes into (a copy of) the package instead of the code folder.
struct SubCommand {
  std::string name;
  std::vector<std::string> flags;
  bool writesPackage = false;
  bool needsProject = false;  // runs after go-project's files exist
};

std::vector<SubCommand> SubCommands(Layout layout) {
  const std::string schema = SchemaName(0), service = ServiceName(0, layout), api = ApiName(0, layout);
  return {
      {"zint-dsl-project", {"--pn", "newproj", "--cn", "me"}, true},
      {"zint-dsl-api", {"--an", "benchapi", "--sn", service, "--curd"}, true},
      {"zint-dsl-service", {"--sn", "BenchSvc", "--mn", "CURD"}, true},
      {"zint-dsl-schema", {"--sn", "BenchItem", "--ars", "id", "--ans", "title"}, true},
      {"zint-dsl-attribute", {"--afn", "common", "--an", "benchattr"}, true},
      {"akka-read", {"--mn", schema, "--pf", "slick"}},
      {"akka-domain", {"--mn", schema}},
      {"akka-actor", {"--at", "entityBehavior", "--an", schema, "--pn", "pitem"}},
      {"akka-http", {"--sfn", "svc", "--rn", api, "--mn", schema}},
      {"go-project", {"--wf", "beego", "--pf", "pg", "--mf", "sarama"}},
      {"domain", {"--mn", schema, "--mt", "entity", "--pf", "pg"}, false, true},
      {"service", {"--sn", service, "--pn", "domain"}},
      {"http", {"--sfn", "domain", "--rn", api}},
      {"openapi", {}},
  };
}

// A fresh folder for one run of one program: code/ receives generated code,
// zints/ holds a copy of the package when the sub-command writes into it.
std::string PrepareRun(const std::string& tag, const std::string& bin, const Package& pkg, const SubCommand* sub) {
  const std::string dir = Workspace() + "/runs/" + tag;
  fs::remove_all(dir);
  fs::create_directories(dir + "/code");
  if (sub != nullptr && sub->writesPackage) {
    fs::create_directories(dir + "/zints");
    fs::copy(pkg.zints + pkg.name, dir + "/zints/" + pkg.name, fs::copy_options::recursive);
  }
  if (sub != nullptr && sub->needsProject) {
    Spawn({bin, "gen", "-e", pkg.zints, "-c", dir + "/code/", "-n", pkg.name, "go-project", "--wf", "beego", "--pf",
           "pg", "--mf", "sarama"},
          "/dev/null", "/dev/null");
  }
  return dir;
}

std::vector<std::string> Command(const std::string& bin, const Package& pkg, const SubCommand* sub,
                                 const std::string& dir) {
  if (sub == nullptr) return {bin, "--help"};
  std::vector<std::string> argv = {bin, "gen"};
  if (sub->writesPackage) {
    argv.insert(argv.end(), {"-e", dir + "/zints/", "-n", pkg.name});
  } else {
    argv.insert(argv.end(), {"-e", pkg.zints, "-c", dir + "/code/", "-n", pkg.name});
  }
  argv.push_back(sub->name);
  argv.insert(argv.end(), sub->flags.begin(), sub->flags.end());
  return argv;
}

struct Samples {
  std::vector<double> ms, mb;
  void Add(const Run& r) {
    ms.push_back(r.ms);
    mb.push_back(r.peakMb);
  }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

struct Row {
  std::string what;
  std::string shape;
  int schemas;
  Samples floor, ours, base;
  std::string outputs;  // "same", "DIFFERENT", "WRONG" (a fault of this build), or ""
};
std::vector<Row> rows;

const std::string& Ours() {
  static const std::string bin = fs::absolute(Env("QUORVEL_BIN", QUORVEL_BINARY_DIR "/quorvel")).string();
  return bin;
}
const std::string& Baseline() {
  static const std::string bin = [] {
    std::string b = Env("QUORVEL_BASELINE_BIN", "");
    return b.empty() ? b : fs::absolute(b).string();
  }();
  return bin;
}

int Rounds(int schemas) {
  const int small = std::max(1, std::atoi(Env("QUORVEL_BENCH_ROUNDS", "15").c_str()));
  return schemas > 100 ? std::max(3, small / 3) : small;
}

// Keeps the files that show what went wrong in a folder of the workspace,
// different-<what>-<schemas>-<why>/, and the workspace past the run.
void Keep(const Row& row, const std::string& why, const std::vector<std::string>& paths) {
  const std::string keep =
      Workspace() + "/different-" + row.what + "-" + row.shape + std::to_string(row.schemas) + "-" + why;
  fs::create_directories(keep);
  std::error_code ec;
  for (const std::string& p : paths) {
    fs::copy(p, keep + "/" + fs::path(p).filename().string(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  }
  Scratch().Keep();
}

// Every round of one row; returns what went wrong, or "". The first round
// keeps each build's outcome: later rounds of this build must repeat it,
// and the baseline's must be the same.
std::string RunRounds(Row& row, const Package& pkg, const SubCommand* sub) {
  const bool compare = !Baseline().empty();
  for (int round = 0; round < Rounds(row.schemas); ++round) {
    // Floor, ours, baseline, turning by one place every round.
    for (int k = 0; k < 3; ++k) {
      const int which = (round + k) % 3;
      if (which == 2 && !compare) continue;
      if (which == 0) {
        const std::string dir = PrepareRun("floor", Ours(), pkg, nullptr);
        row.floor.Add(Spawn({"/bin/true"}, dir + "/stdout", dir + "/stderr"));
        continue;
      }
      const bool ours = which == 1;
      const std::string& bin = ours ? Ours() : Baseline();
      const std::string tag = ours ? "ours" : "base";
      const std::string dir = PrepareRun(tag, bin, pkg, sub);
      const Snapshot before = ours ? Files(dir) : Snapshot();
      const Run r = Spawn(Command(bin, pkg, sub, dir), dir + "/stdout", dir + "/stderr");
      (ours ? row.ours : row.base).Add(r);
      if (!ours) {
        if (round == 0) WriteOutcome(dir, r, Workspace() + "/base.outcome");
        continue;
      }
      if (const std::string fault = Fault(dir, r, before, sub != nullptr); !fault.empty()) {
        Keep(row, "fault", {dir});
        return "round " + std::to_string(round) + ": " + fault;
      }
      WriteOutcome(dir, r, Workspace() + (round == 0 ? "/ours.outcome" : "/ours.again"));
      if (round > 0 && !SameFile(Workspace() + "/ours.outcome", Workspace() + "/ours.again")) {
        Keep(row, "rounds", {Workspace() + "/ours.outcome", Workspace() + "/ours.again"});
        return "round " + std::to_string(round) + " wrote other outputs than the first round";
      }
    }
    if (round == 0 && compare) {
      const bool same = SameFile(Workspace() + "/ours.outcome", Workspace() + "/base.outcome");
      row.outputs = same ? "same" : "DIFFERENT";
      if (!same) {
        Keep(row, "baseline", {Workspace() + "/ours.outcome", Workspace() + "/base.outcome"});
        return "outputs differ from the baseline's";
      }
    }
  }
  return "";
}

// sub null: start-up alone (--help).
void BM_SubCommand(benchmark::State& state, int schemas, Layout layout, const SubCommand* sub) {
  const Package& pkg = ThePackage(schemas, layout);
  Row row{sub ? sub->name : "start-up (--help)", LayoutName(layout), schemas, {}, {}, {}, ""};
  std::string fault;
  for (auto _ : state) fault = RunRounds(row, pkg, sub);
  if (!fault.empty()) {
    quorvel::bench::Wrong(state, row.what + " on " + std::to_string(schemas) + " " + row.shape + " schemas: " + fault);
    if (row.outputs.empty()) row.outputs = "WRONG";
  }
  state.counters["ms"] = Median(row.ours.ms);
  state.counters["MB"] = Median(row.ours.mb);
  state.counters["floor_ms"] = Median(row.floor.ms);
  state.counters["over_floor_ms"] = Median(row.ours.ms) - Median(row.floor.ms);
  if (!Baseline().empty()) {
    state.counters["base_ms"] = Median(row.base.ms);
    state.counters["base_MB"] = Median(row.base.mb);
  }
  rows.push_back(std::move(row));
}

void PrintTable() {
  const bool compare = !Baseline().empty();
  std::printf("\nwhole processes, measured in turn in each round; wall ms: min / median / max of the rounds;"
              " peak MB: median\n");
  std::printf("%-20s %-6s %7s | %-22s %6s | %-22s %6s | %-22s %6s | %s\n", "command", "shape", "schemas", "floor ms", "MB",
              "ours ms", "MB", compare ? "baseline ms" : "", compare ? "MB" : "", compare ? "outputs" : "");
  auto cell = [](const Samples& s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6.1f / %6.1f / %6.1f", Min(s.ms), Median(s.ms), Max(s.ms));
    return std::string(buf);
  };
  auto mb = [](const Samples& s) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%6.1f", Median(s.mb));
    return std::string(buf);
  };
  for (const Row& r : rows) {
    std::printf("%-20s %-6s %7d | %-22s %6s | %-22s %6s | %-22s %6s | %s\n", r.what.c_str(), r.shape.c_str(), r.schemas,
                cell(r.floor).c_str(), mb(r.floor).c_str(), cell(r.ours).c_str(), mb(r.ours).c_str(),
                compare ? cell(r.base).c_str() : "", compare ? mb(r.base).c_str() : "", r.outputs.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The generated web configuration holds a random key unless one is given:
  // the same key for both builds keeps their outputs comparable.
  setenv("QUORVEL_XSRF_KEY", "abcdefghijklmnopqrstuvwxyz01234", 0);
  benchmark::RegisterBenchmark("startup/help", BM_SubCommand, 50, Layout::Narrow, nullptr)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  // Registered benchmarks keep pointers to their sub-commands.
  static std::map<Layout, std::vector<SubCommand>> subs;
  for (Layout layout : {Layout::Narrow, Layout::Wide}) {
    subs[layout] = SubCommands(layout);
    for (int schemas : {50, 2000}) {
      for (const SubCommand& sub : subs[layout]) {
        const std::string name = "cli/" + sub.name + "/" + LayoutName(layout) + "/" + std::to_string(schemas);
        benchmark::RegisterBenchmark(name.c_str(), BM_SubCommand, schemas, layout, &sub)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  const int status = quorvel::bench::RunBenchmarks(argc, argv);
  PrintTable();
  return status;
}
