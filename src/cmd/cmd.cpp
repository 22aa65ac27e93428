#include "cmd/cmd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/config/settings.h"

namespace quorvel::cmd {

std::string ZintsPath;
std::string CodePath;
std::string ZintName;
int64_t Port = 8080;

namespace {

std::function<int(int64_t)>& HttpRunner() {
  static std::function<int(int64_t)> runner;
  return runner;
}

CLI::Option*& ZintNameOption() {
  static CLI::Option* option = nullptr;
  return option;
}

void WriteOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The parser's report: "Error: " and the message, then the usage of the
// command at fault.
int ReportParseError(const CLI::App& app, const CLI::ParseError& e) {
  std::string report = std::string("Error: ") + e.what() + "\n" + app.help();
  std::fflush(stdout);
  std::fwrite(report.data(), 1, report.size(), stderr);
  return 1;
}

// The standard help layout, with a usage line of the command's own where it
// has one.
class UsageFormatter : public CLI::Formatter {
 public:
  explicit UsageFormatter(std::string usage) : usage_(std::move(usage)) {}
  std::string make_usage(const CLI::App* app, std::string name) const override {
    if (usage_.empty()) return CLI::Formatter::make_usage(app, std::move(name));
    return "Usage: " + usage_ + "\n";
  }

 private:
  std::string usage_;
};

std::shared_ptr<CLI::App> NewCommand(const std::string& name, const std::string& description,
                                     const std::string& usage = "") {
  auto app = std::make_shared<CLI::App>(description, name);
  app->formatter(std::make_shared<UsageFormatter>(usage));
  return app;
}

// Words after a command's name that are neither flags nor flag values are
// positional arguments, which no command uses: a catch-all in an unnamed
// option group takes them, so they are ignored instead of being refused, and
// the help shows neither the group nor the catch-all.
void IgnorePositionals(CLI::App& app, std::vector<std::string>& sink) {
  app.add_option_group("")->add_option("positional", sink);
}

// The innermost command that the arguments named.
const CLI::App* Innermost(const CLI::App* app) {
  while (!app->get_subcommands().empty()) app = app->get_subcommands().front();
  return app;
}

}  // namespace

CommandPtr& GenCmd() {
  static CommandPtr cmd;
  return cmd;
}

CommandPtr& HttpCmd() {
  static CommandPtr cmd;
  return cmd;
}

void SetHttpRunner(std::function<int(int64_t)> runner) { HttpRunner() = std::move(runner); }

CommandPtr NewGenCmd() {
  auto gen = NewCommand("gen", "根据zint中的dsl描述生成相应的子命令GEN_SUB_CMD专属的代码", "gen GEN_SUB_CMD");
  // The folder values are used by plain concatenation with the package name,
  // so they should end in a separator; "./" keeps the default output beside
  // the working directory.
  ZintsPath = "./";
  CodePath = "./";
  ZintName.clear();
  gen->add_option("-e,--zintsPath", ZintsPath, "zint文件夹路径")->capture_default_str();
  gen->add_option("-c,--codePath", CodePath, "代码生成路径")->capture_default_str();
  ZintNameOption() = gen->add_option("-n,--zintName", ZintName, "zint名称");
  // One generator per run: once a sub-command is named, a later word that
  // spells another sub-command's name is a positional argument of the first.
  gen->require_subcommand(0, 1);
  auto& settings = platform::config::Settings();
  settings.Bind("zintsPath", &ZintsPath);
  settings.Bind("codePath", &CodePath);
  settings.Bind("zintName", &ZintName);
  return gen;
}

CommandPtr NewHttpCmd() {
  auto http = NewCommand("http", "启动本地服务器，开放rest接口", "http");
  Port = 8080;
  http->add_option("-p,--port", Port, "启动端口")->capture_default_str();
  static std::vector<std::string> ignored;
  IgnorePositionals(*http, ignored);
  http->callback([] {
    if (!HttpRunner()) {
      std::fputs("the web service is not available in this build\n", stderr);
      std::exit(1);
    }
    std::exit(HttpRunner()(Port));
  });
  return http;
}

void GenFail(const std::string& message, const std::vector<platform::gostr::Arg>& values) {
  std::fflush(stdout);
  const std::string text = values.empty() ? message : platform::gostr::Sprintf(message, values);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::exit(1);
}

int Execute(int argc, char** argv) {
  auto root = NewCommand("quorvel", "Quorvel是一个项目辅助开发工具，可以根据zint中的dsl描述自动生成样版代码");
  root->require_subcommand(0, 1);
  root->add_subcommand(GenCmd());
  root->add_subcommand(HttpCmd());
  try {
    root->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    WriteOut(Innermost(root.get())->help());
    return 0;
  } catch (const CLI::ParseError& e) {
    return ReportParseError(*Innermost(root.get()), e);
  }
  // A command without a run function prints its help.
  WriteOut(Innermost(root.get())->help());
  return 0;
}

struct GeneratorCommand::State {
  struct Flag {
    std::string key;
    enum { Text, Bool, List } kind;
    std::string text;
    bool flag = false;
    std::vector<std::string> list;
    CLI::Option* option = nullptr;
    bool required = false;
    std::string name;
  };
  // Stable addresses: CLI11 writes into these while parsing.
  std::vector<std::unique_ptr<Flag>> flags;
  std::vector<std::string> positionals;
};

GeneratorCommand::GeneratorCommand(std::string use, std::string shortDescription)
    : state_(std::make_shared<State>()), app_(NewCommand(use, shortDescription)) {
  // Flags of `gen` given after the sub-command's name are parsed by `gen`.
  app_->fallthrough();
  IgnorePositionals(*app_, state_->positionals);
}

GeneratorCommand& GeneratorCommand::Text(const std::string& flag, const std::string& key, const std::string& def,
                                         const std::string& help, bool required) {
  auto f = std::make_unique<State::Flag>();
  f->key = key;
  f->kind = State::Flag::Text;
  f->text = def;
  f->required = required;
  f->name = flag;
  f->option = app_->add_option("--" + flag, f->text, help);
  if (!def.empty()) f->option->capture_default_str();
  state_->flags.push_back(std::move(f));
  return *this;
}

GeneratorCommand& GeneratorCommand::Bool(const std::string& flag, const std::string& key, bool def,
                                         const std::string& help) {
  auto f = std::make_unique<State::Flag>();
  f->key = key;
  f->kind = State::Flag::Bool;
  f->flag = def;
  f->name = flag;
  f->option = app_->add_flag("--" + flag, f->flag, help);
  state_->flags.push_back(std::move(f));
  return *this;
}

GeneratorCommand& GeneratorCommand::List(const std::string& flag, const std::string& key,
                                         const std::vector<std::string>& def, const std::string& help,
                                         bool required) {
  auto f = std::make_unique<State::Flag>();
  f->key = key;
  f->kind = State::Flag::List;
  f->list = def;
  f->required = required;
  f->name = flag;
  // One element per use of the flag, commas included; repeat the flag for
  // more. The words after the element are not more elements.
  f->option = app_->add_option("--" + flag, f->list, help)->allow_extra_args(false)->delimiter('\0');
  state_->flags.push_back(std::move(f));
  return *this;
}

CommandPtr GeneratorCommand::Build(OutputBase base, ModuleGenerate generate) {
  auto state = state_;
  app_->callback([state, base, generate] {
    // Required flags are checked here, for the generator sub-commands only,
    // so that `gen` alone still prints its help.
    std::vector<std::string> missing;
    if (ZintNameOption() && ZintNameOption()->count() == 0) missing.push_back("--zintName");
    for (const auto& f : state->flags) {
      if (f->required && f->option->count() == 0) missing.push_back("--" + f->name);
    }
    if (!missing.empty()) {
      std::string names;
      for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
      throw CLI::RequiredError("missing required flag(s): " + names, CLI::ExitCodes::RequiredError);
    }
    codegen::Options options;
    for (const auto& f : state->flags) {
      switch (f->kind) {
        case State::Flag::Text: options[f->key] = f->text; break;
        case State::Flag::Bool: options[f->key] = f->flag; break;
        case State::Flag::List: options[f->key] = f->list; break;
      }
    }
    const std::string outDir = (base == OutputBase::CodePath ? CodePath : ZintsPath) + ZintName;
    auto result = generate(outDir, options);
    if (!result) GenFail(result.error().message);
    std::string listing;
    for (size_t i = 0; i < result->size(); ++i) {
      if (i) listing.push_back('\n');
      listing += (*result)[i];
    }
    listing.push_back('\n');
    WriteOut(listing);
    // Everything is written and flushed: the design model and the rest of
    // what the run built are left to the system instead of being taken
    // apart record by record, which costs a large package a twentieth of
    // its run.
    std::fflush(nullptr);
    std::_Exit(0);
  });
  return app_;
}

}  // namespace quorvel::cmd
