// A throw-away PostgreSQL server for tests: a cluster made by initdb in a
// temporary folder, listening on a Unix socket in that folder only (no TCP
// port), stopped and removed when the server object goes. The server
// refuses to run as root, so under root it runs as the postgres user (or
// nobody), through runuser, in a folder that user owns.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::testing {

// The folder of the server's programs (initdb, pg_ctl, psql): that of an
// initdb on PATH, else the newest /usr/lib/postgresql/<version>/bin, where
// Debian keeps them off PATH.
inline Oracle PostgresPrograms() {
  namespace fs = std::filesystem;
  auto complete = [](const fs::path& dir) {
    std::error_code ec;
    for (const char* p : {"initdb", "pg_ctl", "psql"}) {
      if (!fs::is_regular_file(dir / p, ec) || access((dir / p).c_str(), X_OK) != 0) return false;
    }
    return true;
  };
  std::string found;
  if (const Oracle initdb = ToolOnPath("initdb"); initdb && complete(fs::path(initdb.path).parent_path())) {
    found = fs::path(initdb.path).parent_path().string();
  } else {
    std::error_code ec;
    int best = -1;
    for (auto it = fs::directory_iterator("/usr/lib/postgresql", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
      const int version = std::stoi(name);
      if (version > best && complete(it->path() / "bin")) {
        best = version;
        found = (it->path() / "bin").string();
      }
    }
  }
  if (found.empty()) {
    return {"", "PostgreSQL server not found: no initdb, pg_ctl and psql on PATH or in /usr/lib/postgresql/<version>/bin", false};
  }
  if (geteuid() == 0) {
    if (!ToolOnPath("runuser")) return {"", "runuser not found on PATH (the server must not run as root)", false};
    if (getpwnam("postgres") == nullptr && getpwnam("nobody") == nullptr) {
      return {"", "neither the user postgres nor nobody exists to run the server as (it must not run as root)", false};
    }
  }
  return {found, "", false};
}

class PostgresServer {
 public:
  // Makes the cluster and starts the server; problem() says why not.
  explicit PostgresServer(const std::string& programs) : programs_(programs), dir_("quorvel-pg") {
    namespace fs = std::filesystem;
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (user == nullptr) user = getpwnam("nobody");
      user_ = user->pw_name;
      if (chown(dir_.path().c_str(), user->pw_uid, user->pw_gid) != 0) {
        problem_ = "cannot give " + dir_.path() + " to " + user_;
        return;
      }
    }
    const std::string data = dir_.path() + "/data";
    ProcessResult r = AsServerUser("initdb", {"-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8",
                                              "--locale=C", "--no-sync", "--no-instructions"});
    if (r.status != 0) {
      problem_ = "initdb failed: " + r.out + r.err;
      return;
    }
    // pg_ctl hands the options to a shell: the folder has no blanks.
    r = AsServerUser("pg_ctl", {"-D", data, "-l", dir_.path() + "/server.log", "-w", "-t", "60", "-o",
                                "-c listen_addresses='' -k " + dir_.path() + " -c fsync=off -c full_page_writes=off",
                                "start"});
    if (r.status != 0) {
      problem_ = "the server did not start: " + r.out + r.err + ReadFile(dir_.path() + "/server.log");
      return;
    }
    running_ = true;
  }
  ~PostgresServer() {
    if (running_) AsServerUser("pg_ctl", {"-D", dir_.path() + "/data", "-m", "immediate", "-w", "stop"});
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  const std::string& problem() const { return problem_; }

  // Runs an SQL script with psql in the database postgres, stopping at the
  // first error; out holds what the queries print, unaligned without
  // headers, fields separated by "|".
  ProcessResult Psql(const std::string& script) const {
    return RunProcess(programs_ + "/psql", {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", dir_.path(), "-U",
                                            "postgres", "-d", "postgres", "-f", "-"},
                      dir_.path(), script);
  }

 private:
  ProcessResult AsServerUser(const std::string& program, const std::vector<std::string>& args) const {
    if (user_.empty()) return RunProcess(programs_ + "/" + program, args, dir_.path());
    std::vector<std::string> all = {"-u", user_, "--", programs_ + "/" + program};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(ToolOnPath("runuser").path, all, dir_.path());
  }

  std::string programs_;
  TempDir dir_;
  std::string user_;  // the user the server runs as, when not the test's own
  std::string problem_;
  bool running_ = false;
};

}  // namespace quorvel::testing
