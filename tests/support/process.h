// Runs a program with arguments (no shell), or a shell command line, and
// captures its standard output, standard error and exit status. For
// end-to-end tests of the quorvel binary and for the reference tools.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace quorvel::testing {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal; -1 when it could not be started
  std::string out;
  std::string err;
  int signal = 0;  // the signal that ended it, or 0
};

// env entries are set for the child only.
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::string& workDir = "", const std::string& stdinText = "",
                                const std::map<std::string, std::string>& env = {}) {
  int outPipe[2], errPipe[2], inPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0 || pipe(inPipe) != 0) return {};
  pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]}) close(fd);
    return {};
  }
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // Only 0, 1 and 2 stay: a program that leaves a process behind (a
    // server started in the background) must not keep the pipes open.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
      if (fd > 2) close(fd);
    }
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (!stdinText.empty()) {
    ssize_t ignored = write(inPipe[1], stdinText.data(), stdinText.size());
    (void)ignored;
  }
  close(inPipe[1]);
  ProcessResult r;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return r;
}

// Runs a command line through /bin/sh, for the runs that need its
// redirections ("tool < input", "2>/dev/null").
inline ProcessResult RunShell(const std::string& commandLine, const std::string& stdinText = "") {
  return RunProcess("/bin/sh", {"-c", commandLine}, "", stdinText);
}

// The quorvel binary under test: QUORVEL_BIN, which CTest sets; a run by
// hand without it (or with it empty) uses the build tree's program.
inline std::string QuorvelBin() {
  const char* bin = std::getenv("QUORVEL_BIN");
  return bin && *bin ? bin : QUORVEL_BINARY_DIR "/quorvel";
}

}  // namespace quorvel::testing
