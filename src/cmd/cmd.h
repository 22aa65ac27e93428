// The command tree: the root command, `gen` with the settings every
// generator sub-command shares, `http`, and the generation road that the
// fourteen generator sub-commands have in common.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codegen/options.h"
#include "platform/base/result.h"
#include "platform/gostr/gostr.h"

namespace quorvel::cmd {

// Values of the `gen` and `http` flags.
extern std::string ZintsPath;
extern std::string CodePath;
extern std::string ZintName;
extern int64_t Port;

using CommandPtr = std::shared_ptr<CLI::App>;

// Made at start-up by NewGenCmd and NewHttpCmd.
CommandPtr& GenCmd();
CommandPtr& HttpCmd();

CommandPtr NewGenCmd();
CommandPtr NewHttpCmd();

// What `http` runs: starts the web service on the port and returns the
// process exit status. Installed at start-up by the web layer.
void SetHttpRunner(std::function<int(int64_t port)> runner);

// Builds the root command, adds GenCmd and HttpCmd and runs the command line.
// Returns the process exit status.
int Execute(int argc, char** argv);

// Writes the message to standard error (placeholders filled when values are
// given; without values the text is written unchanged) and exits with 1.
[[noreturn]] void GenFail(const std::string& message, const std::vector<platform::gostr::Arg>& values = {});

// Which setting the output folder starts with.
enum class OutputBase { CodePath, ZintsPath };

using ModuleGenerate = std::function<platform::base::Result<std::vector<std::string>>(
    const std::string& outDir, const codegen::Options& options)>;

// A generator sub-command under construction: long-only flags, each feeding
// one option key, and the shared generation road as its run function.
class GeneratorCommand {
 public:
  GeneratorCommand(std::string use, std::string shortDescription);

  GeneratorCommand& Text(const std::string& flag, const std::string& key, const std::string& def,
                         const std::string& help, bool required = false);
  GeneratorCommand& Bool(const std::string& flag, const std::string& key, bool def, const std::string& help);
  GeneratorCommand& List(const std::string& flag, const std::string& key, const std::vector<std::string>& def,
                         const std::string& help, bool required = false);

  // The output folder is the base setting followed directly by ZintName;
  // generate is the module's Generate bound to the command word.
  CommandPtr Build(OutputBase base, ModuleGenerate generate);

 private:
  struct State;
  std::shared_ptr<State> state_;
  CommandPtr app_;
};

}  // namespace quorvel::cmd
