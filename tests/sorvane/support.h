// Shared pieces of the Go service module's tests: a temporary folder, a
// small design package written in the design-file format, the built
// program run as a child process, and file reading helpers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/files.h"

namespace quorvel::sorvane::testing {

using ::quorvel::testing::TempDir;

// Writes the package "<dir>/<package>/" with a project file (name, repository,
// contact unless withContact is false) and the empty folders a design
// reading expects.
void WriteDesignPackage(const std::string& dir, const std::string& package, const std::string& projectName,
                        bool withContact = true);

// The bundled example design packages' folder, with a trailing slash.
std::string ExamplesDir();

// Copies the example package examples/shop to <to>shop, with YAML attribute
// items added to the attributes of schemas (by schema file name).
void CopyExampleWith(const std::string& to, const std::map<std::string, std::string>& extraAttributes);
// One YAML attribute item of a schema: the name, its type key ("primitive",
// "array", "schema") and the type.
std::string AttributeItem(const std::string& name, const std::string& typeKey, const std::string& type);

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built program with args; env entries are set for the child only.
RunResult RunQuorvel(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});

using ::quorvel::testing::ReadFile;

// Every regular file below root, relative, sorted byte-wise.
std::vector<std::string> ListFiles(const std::string& root);

// Generates the Go project of the package shop in designs (a folder
// ending in "/") the way scripts/example.sh does, into <out>shop: the
// skeleton (beego, sarama and the persistence framework), the value objects,
// then per entity its domain model with that framework, its service and
// its HTTP port. A failing step fails the calling test (use
// ASSERT_NO_FATAL_FAILURE).
void GenerateGoProject(const std::string& designs, const std::string& out, const std::string& persistence,
                       const std::vector<std::string>& valueObjects, const std::vector<std::string>& entities);

// The lines of out, without the formatter notices of the generation core;
// paths made relative to prefix.
std::vector<std::string> ListedPaths(const std::string& out, const std::string& prefix);

// A command's standard output for stdin input; status in *status.
std::string Pipe(const std::string& command, const std::string& input, int* status);

}  // namespace quorvel::sorvane::testing

namespace quorvel::sorvane::testing {

// The built program's `http` command on a free loopback port, with env set
// for it; stopped when destroyed. port() is 0 when it did not come up.
class HttpProgram {
 public:
  explicit HttpProgram(const std::map<std::string, std::string>& env = {});
  ~HttpProgram();
  HttpProgram(const HttpProgram&) = delete;
  HttpProgram& operator=(const HttpProgram&) = delete;
  int port() const { return port_; }

 private:
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace quorvel::sorvane::testing
