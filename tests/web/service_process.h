// The built program's web service as a process of its own: `quorvel http`
// on a free port, with settings in its environment.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/files.h"
#include "support/process.h"

namespace quorvel::web::testing {

using ::quorvel::testing::QuorvelBin;
using ::quorvel::testing::ReadFile;

// A listening IPv4 socket on a free port of all interfaces.
inline int ListeningSocket(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, 1) != 0) return -1;
  socklen_t len = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// A port that was free a moment ago.
inline int FreePort() {
  int port = 0;
  int fd = ListeningSocket(port);
  if (fd >= 0) close(fd);
  return port;
}

// The program run with arguments and extra environment ("NAME=value"), its
// standard error kept in a file; ended at destruction. fileSizeLimit, when
// not negative, is the largest file in bytes it may write (RLIMIT_FSIZE, as
// `ulimit -f` sets it).
class Program {
 public:
  Program(const std::vector<std::string>& args, const std::string& errFile,
          const std::vector<std::string>& env = {}, long fileSizeLimit = -1) {
    // Made before the fork: the child of a threaded process should only
    // call what cannot take a lock.
    std::vector<std::string> names;
    for (const auto& e : env) names.push_back(e.substr(0, e.find('=') + 1));
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
      bool replaced = false;
      for (const auto& n : names) replaced = replaced || std::string(*e).rfind(n, 0) == 0;
      if (!replaced) envp.push_back(*e);
    }
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      if (fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  // The exit status, or -1 when the program is still running after the
  // given time (it is then ended).
  int Wait(std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  bool Running() {
    int status;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

// `quorvel http -p <port>`, answering once constructed (up() tells).
class ServiceProcess {
 public:
  ServiceProcess(const std::string& errFile, const std::vector<std::string>& env = {}, long fileSizeLimit = -1)
      : port_(FreePort()),
        errFile_(errFile),
        program_({QuorvelBin(), "http", "-p", std::to_string(port_)}, errFile, env, fileSizeLimit) {
    httplib::Client c("127.0.0.1", port_);
    for (int i = 0; i < 3000 && !up_ && program_.Running(); ++i) {
      up_ = static_cast<bool>(c.Get("/help/deploy-ways"));
      if (!up_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  bool up() const { return up_; }
  int port() const { return port_; }
  Program& program() { return program_; }
  std::string Stderr() const { return ReadFile(errFile_); }
  httplib::Client Client(const std::string& host = "127.0.0.1") const {
    httplib::Client c(host, port_);
    c.set_connection_timeout(10);
    c.set_read_timeout(60);
    c.set_write_timeout(60);
    return c;
  }

 private:
  int port_;
  std::string errFile_;
  Program program_;
  bool up_ = false;
};

}  // namespace quorvel::web::testing
