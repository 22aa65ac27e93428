// The built program's web service under hostile load, as a separate process
// on a loopback port:
//
//  BM_Soak            16 clients generating the bundled example's OpenAPI
//                     document over and over, 16 clients asking a help
//                     endpoint (a new connection per request), and slow
//                     connections that send one header byte every 4 s and
//                     reconnect whenever the service drops them. Reports the
//                     help latency (p50, p99), generation throughput, wrong
//                     replies, and the service's resident memory before the
//                     load, after a 12 s warm-up, every 10 s and at the end.
//  BM_HostileBodies   16 clients at once each send a 4 MiB body of "[" to
//                     the OpenAPI endpoint; reports the time, the service's
//                     peak resident memory and what it holds afterwards.
//  BM_ManyKeys        one body with range(0) unknown keys plus the version:
//                     the time to its reply.
//  BM_Flooders        16 help clients beside range(0) clients flooding a
//                     chunk extension that never ends: help latency (p50,
//                     p99, max) and the service's resident memory.
//  BM_ReplyBurst      64 clients at once asking /help/attributes of a
//                     package of range(0) files: the service's resident
//                     memory idle, at its peak, and after 5 s and 10 s.
//
// The program is QUORVEL_BIN, else the build tree's quorvel. Settings:
// QUORVEL_SOAK_SECONDS (default 60), QUORVEL_SOAK_SLOW (slow connections,
// default 300). Run with --benchmark_filter to pick one. The expected
// replies are worked out from the bundled example as it is when the run
// starts (the generation replies from the files `quorvel gen openapi`
// writes for it); any reply that differs makes the run fail (exit status
// 1). The service and what it writes live in a temporary folder of each
// run, removed afterwards.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/outcome.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kGenerationClients = 16;
constexpr int kHelpClients = 16;
constexpr int kHostileClients = 16;

std::string Binary() {
  const char* bin = std::getenv("QUORVEL_BIN");
  return bin && *bin ? bin : QUORVEL_BINARY_DIR "/quorvel";
}

int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : def;
}

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) abort();
  socklen_t len = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

// `quorvel http` on a free port, with its own working folder; ended at
// destruction.
class Service {
 public:
  Service() : folder_("quorvel-soak"), work_(folder_.path()), port_(FreePort()) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(work_.c_str()) != 0) _exit(127);
      int err = open((work_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(err, 2);
      const std::string bin = Binary();
      const std::string port = std::to_string(port_);
      execl(bin.c_str(), bin.c_str(), "http", "-p", port.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    httplib::Client c("127.0.0.1", port_);
    for (int i = 0; i < 1000; ++i) {
      if (c.Get("/help/deploy-ways")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::cerr << "the service did not come up: " << Binary() << "\n";
    abort();
  }
  ~Service() {
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& work() const { return work_; }

 private:
  quorvel::bench::ScratchFolder folder_;
  std::string work_;
  int port_;
  pid_t pid_ = -1;
};

const std::string& ExamplesFolder() {
  static const std::string folder = QUORVEL_SOURCE_DIR "/examples/";
  return folder;
}

void CountWrong(benchmark::State& state, uint64_t wrong) {
  if (wrong > 0) quorvel::bench::Wrong(state, std::to_string(wrong) + " wrong replies");
}

// The JSON text of a list of names, as the service writes it: names of
// plain ASCII letters and digits need no escapes.
std::string JsonList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (const auto& n : names) out += (out.size() > 1 ? ",\"" : "\"") + n + "\"";
  return out + "]";
}

// The reply of /help/schemas for the example package: the names of its
// schema files up to the first ".", in byte order.
std::string SchemasReply() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(ExamplesFolder() + "shop/schemas")) {
    if (e.is_directory()) continue;
    const std::string name = e.path().filename().string();
    names.push_back(name.substr(0, name.find('.')));
  }
  std::sort(names.begin(), names.end());
  return R"({"code":0,"data":{"schemas":)" + JsonList(names) + R"(},"msg":"ok"})";
}

// The reply of a first OpenAPI generation of the example package into the
// folder code (ending in "/"): the paths that `quorvel gen openapi` prints
// for the package, run into a folder of its own, moved below code.
std::string FirstGenerationReply(const std::string& code) {
  static const std::vector<std::string> written = [] {
    quorvel::bench::ScratchFolder scratch("quorvel-soak-gen");
    const std::string out = scratch.path() + "/";
    const std::string cmd = "'" + Binary() + "' gen -e '" + ExamplesFolder() + "' -c '" + out + "' -n shop openapi";
    std::vector<std::string> paths;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      while (fgets(buf, sizeof buf, p) != nullptr) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.rfind(out, 0) == 0) paths.push_back(line.substr(out.size()));
      }
      if (pclose(p) != 0) paths.clear();
    }
    if (paths.empty()) quorvel::bench::Wrong("quorvel gen openapi wrote nothing for the example package");
    return paths;
  }();
  std::vector<std::string> paths;
  for (const auto& w : written) paths.push_back(code + w);
  return R"({"code":0,"data":{"filePaths":)" + JsonList(paths) + R"(},"msg":"ok"})";
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Connections that dribble a request head, one byte every 4 s, and open a
// new one whenever the service closes theirs.
class SlowConnections {
 public:
  SlowConnections(int port, int count) : port_(port) {
    conns_.resize(static_cast<size_t>(count));
    const auto now = Clock::now();
    for (size_t i = 0; i < conns_.size(); ++i) {
      // Spread over the interval, so bytes arrive steadily.
      conns_[i].due = now + std::chrono::milliseconds(static_cast<int>(i) * 4000 / std::max(count, 1));
      Open(conns_[i]);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~SlowConnections() {
    stop_ = true;
    thread_.join();
    for (auto& c : conns_) {
      if (c.fd >= 0) close(c.fd);
    }
  }
  uint64_t dropped() const { return dropped_; }
  size_t open() const { return open_; }

 private:
  struct Conn {
    int fd = -1;
    size_t sent = 0;
    Clock::time_point due;
  };

  void Open(Conn& c) {
    c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port_));
    (void)connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    c.sent = 0;
  }

  void Run() {
    static const std::string head = "GET /help/deploy-ways HTTP/1.1\r\nHost: slow\r\nX-Slow: ";
    std::vector<pollfd> fds(conns_.size());
    while (!stop_) {
      for (size_t i = 0; i < conns_.size(); ++i) fds[i] = {conns_[i].fd, POLLIN, 0};
      poll(fds.data(), fds.size(), 100);
      const auto now = Clock::now();
      size_t open = 0;
      for (size_t i = 0; i < conns_.size(); ++i) {
        Conn& c = conns_[i];
        bool closed = false;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
          char buf[4096];
          ssize_t n = recv(c.fd, buf, sizeof buf, 0);
          // A reply (a timeout answer) or the end of the connection.
          closed = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        }
        if (!closed && now >= c.due) {
          char byte = c.sent < head.size() ? head[c.sent] : 'a';
          if (send(c.fd, &byte, 1, MSG_NOSIGNAL) == 1) {
            ++c.sent;
          } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINPROGRESS && errno != ENOTCONN) {
            closed = true;
          }
          c.due = now + std::chrono::seconds(4);
        }
        if (closed) {
          close(c.fd);
          ++dropped_;
          Open(c);
        } else {
          ++open;
        }
      }
      open_ = open;
    }
  }

  int port_;
  std::vector<Conn> conns_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> dropped_{0};
  std::atomic<size_t> open_{0};
  std::thread thread_;
};

// One help request and the reply it must get.
struct HelpAsk {
  std::string path;
  httplib::Headers headers;
  std::string want;
  bool keepAlive;  // one connection for all requests, else one per request
};

// Asks until stop; a reply other than the one wanted counts as wrong; the
// latencies while measuring go into ms at the end.
void AskHelp(int port, const HelpAsk& ask, const std::atomic<bool>& stop, const std::atomic<bool>& measuring,
             std::atomic<uint64_t>& wrong, std::mutex& msMutex, std::vector<double>& ms) {
  std::vector<double> mine;
  std::optional<httplib::Client> kept;
  while (!stop) {
    std::optional<httplib::Client> fresh;
    httplib::Client& c = ask.keepAlive && kept ? *kept : (ask.keepAlive ? kept : fresh).emplace("127.0.0.1", port);
    c.set_keep_alive(ask.keepAlive);
    c.set_connection_timeout(15);
    c.set_read_timeout(15);
    const auto start = Clock::now();
    auto r = c.Get(ask.path, ask.headers);
    const auto end = Clock::now();
    if (stop) break;
    if (!r || r->status != 200 || r->body != ask.want) ++wrong;
    if (measuring) mine.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::lock_guard<std::mutex> lock(msMutex);
  ms.insert(ms.end(), mine.begin(), mine.end());
}

void Report(const std::string& line) {
  std::cerr << line << "\n" << std::flush;
}

void BM_Soak(benchmark::State& state) {
  const int seconds = EnvInt("QUORVEL_SOAK_SECONDS", 60);
  const int slowCount = EnvInt("QUORVEL_SOAK_SLOW", 300);
  for (auto _ : state) {
    Service service;
    const std::string out = service.work() + "/out";
    const long rssBefore = StatusKiB(service.pid(), "VmRSS");

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> generations{0}, wrong{0};
    std::mutex latencyMutex;
    std::vector<double> helpMs;
    std::atomic<bool> measuring{false};
    std::vector<std::thread> threads;

    SlowConnections slow(service.port(), slowCount);
    for (int i = 0; i < kGenerationClients; ++i) {
      threads.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", service.port());
        c.set_keep_alive(true);
        c.set_read_timeout(30);
        const std::string code = out + "/c" + std::to_string(i) + "/";
        const httplib::Headers h = {
            {"X-Code-Path", code}, {"X-Zints-Path", ExamplesFolder()}, {"X-Zint-Name", "shop"}};
        const std::string first = FirstGenerationReply(code);
        const std::string again = R"({"code":0,"data":{"filePaths":[]},"msg":"ok"})";
        while (!stop) {
          auto r = c.Post("/pellion/openapi", h, R"({"version":"v2"})", "application/json");
          if (stop) break;
          if (r && r->status == 200 && (r->body == again || r->body == first)) {
            if (measuring) ++generations;
          } else {
            ++wrong;
          }
        }
      });
    }
    const HelpAsk ask{"/help/schemas", {{"X-Zints-Path", ExamplesFolder()}, {"X-Zint-Name", "shop"}}, SchemasReply(),
                      false};
    for (int i = 0; i < kHelpClients; ++i) {
      threads.emplace_back([&] { AskHelp(service.port(), ask, stop, measuring, wrong, latencyMutex, helpMs); });
    }
    // Time for the slow connections to be in place, to be dropped and to
    // come back once, and for the service's pools to reach their working
    // size.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    const long rssStart = StatusKiB(service.pid(), "VmRSS");
    measuring = true;
    const auto measureStart = Clock::now();
    // Resident memory every 10 s, to tell growth from a level reached.
    std::vector<long> rssSeries;
    for (int t = 0; t < seconds; t += 10) {
      std::this_thread::sleep_for(std::chrono::seconds(std::min(10, seconds - t)));
      rssSeries.push_back(StatusKiB(service.pid(), "VmRSS"));
    }
    measuring = false;
    const double measured = std::chrono::duration<double>(Clock::now() - measureStart).count();
    const long rssEnd = StatusKiB(service.pid(), "VmRSS");
    const size_t slowOpen = slow.open();
    stop = true;
    for (auto& t : threads) t.join();

    state.counters["help_p50_ms"] = Percentile(helpMs, 0.50);
    state.counters["help_p99_ms"] = Percentile(helpMs, 0.99);
    state.counters["help_requests"] = static_cast<double>(helpMs.size());
    state.counters["generations_per_s"] = static_cast<double>(generations) / measured;
    state.counters["wrong_replies"] = static_cast<double>(wrong);
    state.counters["rss_start_MiB"] = MiB(rssStart);
    state.counters["rss_end_MiB"] = MiB(rssEnd);
    std::ostringstream line;
    line.precision(3);
    line << std::fixed << "soak " << seconds << " s, " << slowCount << " slow connections (" << slowOpen
         << " open at the end, " << slow.dropped() << " dropped by the service)\n"
         << "  help: " << helpMs.size() << " requests, p50 " << Percentile(helpMs, 0.50) << " ms, p99 "
         << Percentile(helpMs, 0.99) << " ms, max " << Percentile(helpMs, 1.0) << " ms\n"
         << "  generation: " << static_cast<double>(generations) / measured << " per s\n"
         << "  wrong replies: " << wrong << "\n"
         << "  server RSS: " << MiB(rssBefore) << " MiB idle, " << MiB(rssStart) << " MiB at start, "
         << MiB(rssEnd) << " MiB at end (growth "
         << (rssStart > 0 ? 100.0 * static_cast<double>(rssEnd - rssStart) / static_cast<double>(rssStart) : 0)
         << " %)\n  server RSS every 10 s (MiB):";
    for (long kib : rssSeries) line << " " << MiB(kib);
    Report(line.str());
    CountWrong(state, wrong);
  }
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_HostileBodies(benchmark::State& state) {
  for (auto _ : state) {
    Service service;
    const long rssBefore = StatusKiB(service.pid(), "VmRSS");
    const std::string body(4u << 20, '[');
    std::atomic<uint64_t> wrong{0};
    const std::string want = R"({"code":501,"msg":"Version.Required.  Version Can not be empty"})";
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kHostileClients; ++i) {
      threads.emplace_back([&] {
        httplib::Client c("127.0.0.1", service.port());
        c.set_read_timeout(300);
        c.set_write_timeout(300);
        auto r = c.Post("/pellion/openapi", body, "application/json");
        if (!r || r->status != 200 || r->body != want) ++wrong;
      });
    }
    for (auto& t : threads) t.join();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    const long peak = StatusKiB(service.pid(), "VmHWM");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long after = StatusKiB(service.pid(), "VmRSS");
    state.counters["seconds"] = took;
    state.counters["rss_peak_MiB"] = MiB(peak);
    state.counters["rss_after_MiB"] = MiB(after);
    state.counters["wrong_replies"] = static_cast<double>(wrong);
    std::ostringstream line;
    line.precision(1);
    line << std::fixed << "hostile bodies: " << kHostileClients << " x 4 MiB of '[' in " << took << " s; server RSS "
         << MiB(rssBefore) << " MiB before, peak " << MiB(peak) << " MiB, " << MiB(after)
         << " MiB 2 s after; wrong replies " << wrong;
    Report(line.str());
    CountWrong(state, wrong);
  }
}
BENCHMARK(BM_HostileBodies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Help latency of 16 clients (kept-alive connections) while flooders
// send chunked bodies whose chunk extension never ends ("3;" and bytes as
// fast as loopback takes them), reconnecting whenever the service drops
// them; range(0) flooders (0: the same clients alone, for comparison).
void BM_Flooders(benchmark::State& state) {
  const int flooders = static_cast<int>(state.range(0));
  const int seconds = EnvInt("QUORVEL_FLOOD_SECONDS", 10);
  for (auto _ : state) {
    Service service;
    std::atomic<bool> stop{false}, measuring{false};
    std::atomic<uint64_t> wrong{0}, refused{0}, floodMiB{0};
    std::mutex latencyMutex;
    std::vector<double> helpMs;
    std::vector<std::thread> threads;
    for (int i = 0; i < flooders; ++i) {
      threads.emplace_back([&] {
        const std::string head =
            "POST /pellion/openapi HTTP/1.1\r\nHost: flood\r\nTransfer-Encoding: chunked\r\n\r\n3;";
        const std::string flood(64u << 10, 'e');
        uint64_t sent = 0;
        // The help clients connect first, spread over the service's loops.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        while (!stop) {
          int fd = socket(AF_INET, SOCK_STREAM, 0);
          sockaddr_in a{};
          a.sin_family = AF_INET;
          a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
          a.sin_port = htons(static_cast<uint16_t>(service.port()));
          if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            close(fd);
            continue;
          }
          timeval t{1, 0};
          setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
          bool ok = send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
          while (ok && !stop) {
            const ssize_t n = send(fd, flood.data(), flood.size(), MSG_NOSIGNAL);
            ok = n > 0;
            if (ok) sent += static_cast<uint64_t>(n);
          }
          ++refused;
          close(fd);
        }
        floodMiB += sent >> 20;
      });
    }
    // Kept alive: some of these connections share the flooders' loops.
    const HelpAsk ask{"/help/deploy-ways", {}, R"({"code":0,"data":{"deployWays":["k8s"]},"msg":"ok"})", true};
    for (int i = 0; i < kHelpClients; ++i) {
      threads.emplace_back([&] { AskHelp(service.port(), ask, stop, measuring, wrong, latencyMutex, helpMs); });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    measuring = false;
    const long rss = StatusKiB(service.pid(), "VmRSS");
    const long peak = StatusKiB(service.pid(), "VmHWM");
    stop = true;
    for (auto& t : threads) t.join();
    state.counters["help_p50_ms"] = Percentile(helpMs, 0.50);
    state.counters["help_p99_ms"] = Percentile(helpMs, 0.99);
    state.counters["help_max_ms"] = Percentile(helpMs, 1.0);
    state.counters["help_requests"] = static_cast<double>(helpMs.size());
    state.counters["rss_peak_MiB"] = MiB(peak);
    state.counters["wrong_replies"] = static_cast<double>(wrong);
    std::ostringstream line;
    line.precision(3);
    line << std::fixed << "flooders: " << flooders << " (" << refused << " connections dropped, " << floodMiB
         << " MiB sent), " << kHelpClients << " help clients for " << seconds << " s: " << helpMs.size()
         << " requests, p50 " << Percentile(helpMs, 0.50) << " ms, p99 " << Percentile(helpMs, 0.99) << " ms, max "
         << Percentile(helpMs, 1.0) << " ms; server RSS " << MiB(rss) << " MiB, peak " << MiB(peak)
         << " MiB; wrong replies " << wrong;
    Report(line.str());
    CountWrong(state, wrong);
  }
}
BENCHMARK(BM_Flooders)->Arg(0)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Resident memory around a burst of large replies: a package of range(0)
// attribute files in 100 groups, 64 clients at once asking /help/attributes
// of it (range(1) rounds); RSS idle before, at the end of the burst, and
// after 5 s and 10 s of quiet.
void BM_ReplyBurst(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(1));
  constexpr int kClients = 64;
  for (auto _ : state) {
    Service service;
    const std::string zints = service.work() + "/zints/";
    for (int g = 0; g < 100; ++g) {
      const std::string group = zints + "big/attributes/group" + std::to_string(g);
      std::filesystem::create_directories(group);
      for (int i = g; i < files; i += 100) {
        std::ofstream(group + "/attribute_with_a_long_name_" + std::to_string(i) + ".yaml");
      }
    }
    const long idle = StatusKiB(service.pid(), "VmRSS");
    std::atomic<uint64_t> wrong{0};
    std::atomic<size_t> replyBytes{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
      threads.emplace_back([&] {
        httplib::Client c("127.0.0.1", service.port());
        c.set_read_timeout(300);
        const httplib::Headers h = {{"X-Zints-Path", zints}, {"X-Zint-Name", "big"}};
        for (int r = 0; r < rounds; ++r) {
          auto reply = c.Get("/help/attributes", h);
          if (!reply || reply->status != 200 || reply->body.rfind(R"({"code":0,)", 0) != 0) {
            ++wrong;
          } else {
            replyBytes = reply->body.size();
          }
        }
      });
    }
    for (auto& t : threads) t.join();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    const long peak = StatusKiB(service.pid(), "VmHWM");
    const long end = StatusKiB(service.pid(), "VmRSS");
    const long threadsEnd = StatusKiB(service.pid(), "Threads");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long after5 = StatusKiB(service.pid(), "VmRSS");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long after10 = StatusKiB(service.pid(), "VmRSS");
    const long threadsAfter = StatusKiB(service.pid(), "Threads");
    state.counters["seconds"] = took;
    state.counters["rss_idle_MiB"] = MiB(idle);
    state.counters["rss_peak_MiB"] = MiB(peak);
    state.counters["rss_after_10s_MiB"] = MiB(after10);
    state.counters["wrong_replies"] = static_cast<double>(wrong);
    std::ostringstream line;
    line.precision(1);
    line << std::fixed << "reply burst: " << kClients << " clients x " << rounds << " /help/attributes of "
         << files << " files (" << static_cast<double>(replyBytes) / (1 << 20) << " MiB each) in " << took
         << " s; server RSS " << MiB(idle) << " MiB idle, peak " << MiB(peak) << " MiB, " << MiB(end)
         << " MiB at the end (" << threadsEnd << " threads), " << MiB(after5) << " MiB 5 s after, " << MiB(after10)
         << " MiB 10 s after (" << threadsAfter << " threads); wrong replies " << wrong;
    Report(line.str());
    CountWrong(state, wrong);
  }
}
BENCHMARK(BM_ReplyBurst)->Args({60000, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ManyKeys(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  std::string body = "{";
  for (int i = 0; i < keys; ++i) body += "\"k" + std::to_string(i) + "\":\"x\",";
  body += R"("version":"v2"})";
  for (auto _ : state) {
    Service service;
    httplib::Client c("127.0.0.1", service.port());
    c.set_read_timeout(600);
    const std::string code = service.work() + "/out/";
    const httplib::Headers h = {{"X-Code-Path", code}, {"X-Zints-Path", ExamplesFolder()}, {"X-Zint-Name", "shop"}};
    const auto start = Clock::now();
    auto r = c.Post("/pellion/openapi", h, body, "application/json");
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    const bool ok = r && r->status == 200 && r->body == FirstGenerationReply(code);
    state.counters["seconds"] = took;
    state.counters["body_MiB"] = static_cast<double>(body.size()) / (1 << 20);
    state.counters["wrong_replies"] = ok ? 0 : 1;
    std::ostringstream line;
    line.precision(3);
    line << std::fixed << "many keys: " << keys << " keys (" << body.size() << " bytes) answered in " << took
         << " s" << (ok ? "" : " WRONG REPLY");
    Report(line.str());
    CountWrong(state, ok ? 0 : 1);
  }
}
BENCHMARK(BM_ManyKeys)->Arg(40000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return quorvel::bench::RunBenchmarks(argc, argv);
}
