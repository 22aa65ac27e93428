/*
 * Drives cmd::Execute with real argument lists and a fake generator sub-command, then checks the
 * exit status and the printed text. RunWith builds a fresh command tree for each run, and the
 * generator passed in stands where real file generation would be. Listing makes such a generator:
 * it reports the folder and options it was called with on stderr, the only stream a death test can
 * match. Runs that end in generation or an error go through ExitWith in a child process. Runs that
 * only print help or change settings return normally, so they are checked in the test process
 * itself.
 */
#include "cmd/cmd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/config/settings.h"

namespace cmd = quorvel::cmd;
using quorvel::platform::base::Error;
using quorvel::platform::base::Result;

namespace {

// Builds the command tree with one fake generator sub-command and runs it;
// the generation road ends the process, so each case runs in a death test.
struct Seen {
  std::string outDir;
  quorvel::codegen::Options options;
};

// The global gen and http commands are replaced before each run, so flag values parsed by an
// earlier run in the same process cannot leak into this one. The status is returned only when
// Execute itself returns.
int RunWith(std::vector<std::string> args, cmd::ModuleGenerate generate) {
  cmd::GenCmd() = cmd::NewGenCmd();
  cmd::HttpCmd() = cmd::NewHttpCmd();
  // One flag of each kind. The first string is the flag typed on the command line and the second
  // is the option key the generator receives: "--mn user" arrives as modelName=user. Only mn is
  // required; mt falls back to "entity". With OutputBase::CodePath the output folder starts from
  // the value of -c.
  cmd::GenCmd()->add_subcommand(cmd::GeneratorCommand("fake", "a fake generator")
                                    .Text("mn", "modelName", "", "model name", true)
                                    .Text("mt", "modelType", "entity", "model type")
                                    .Bool("ro", "readOnly", false, "read only")
                                    .List("ns", "names", {}, "names")
                                    .Build(cmd::OutputBase::CodePath, generate));
  // Execute expects the program name in argv[0]. It goes in before the pointers are taken, because
  // inserting moves the strings and would leave earlier pointers dangling.
  args.insert(args.begin(), "quorvel");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must stay alive and unchanged until
  // Execute is done.
  for (auto& a : args) argv.push_back(a.data());
  return cmd::Execute(static_cast<int>(argv.size()), argv.data());
}

// Ends the process with Execute's status, as the program entry does.
[[noreturn]] void ExitWith(std::vector<std::string> args, cmd::ModuleGenerate generate) {
  std::exit(RunWith(std::move(args), std::move(generate)));
}

// The returned generator writes no files. It prints one line such as "outDir=./shop modelName=m
// ..." to stderr and hands back the given paths as if it had generated them.
cmd::ModuleGenerate Listing(std::vector<std::string> paths) {
  return [paths](const std::string& outDir, const quorvel::codegen::Options& options)
             -> Result<std::vector<std::string>> {
    std::string seen = "outDir=" + outDir;
    for (const auto& [k, v] : options) {
      seen += " " + k + "=";
      // An option holds one type at a time, so at most one of these three tests matches. List
      // items each end in ";", which keeps an item containing a comma apart from two items: "--ns
      // a,b --ns c" shows as "a,b;c;".
      if (auto* s = std::get_if<std::string>(&v)) seen += *s;
      if (auto* b = std::get_if<bool>(&v)) seen += *b ? "true" : "false";
      if (auto* l = std::get_if<std::vector<std::string>>(&v))
        for (const auto& x : *l) seen += x + ";";
    }
    std::fprintf(stderr, "%s\n", seen.c_str());
    return paths;
  };
}

using CmdDeathTest = ::testing::Test;

// The -n value is joined to the -c value with no separator: "/tmp/out" and "demo" give
// "/tmp/outdemo". The options are expected in order of their keys, not in the order they were
// declared or typed, so names comes before readOnly.
TEST(CmdDeathTest, GeneratorRoadPrintsPathsAndFillsOptions) {
  EXPECT_EXIT(ExitWith({"gen", "-c", "/tmp/out", "fake", "--mn", "user", "-n", "demo", "--ns", "a,b", "--ns", "c", "--ro"},
                      Listing({"/tmp/outdemo/a", "/tmp/outdemo/b"})),
              ::testing::ExitedWithCode(0),
              "outDir=/tmp/outdemo modelName=user modelType=entity names=a,b;c; readOnly=true");
}

// Flags spelled as such tools take them: "-n=shop" is "-n shop", and a
// value given empty after "=" is an empty value that takes no further word.
TEST(CmdDeathTest, FlagSpellings) {
  struct Case {
    std::vector<std::string> args;
    std::string seen;
  };
  // Most expected texts end in a space, which pins the end of the last value: "modelType=entity "
  // cannot match a longer value. Only the first "=" separates, so "-n==shop" gives "=shop". An
  // empty -c replaces the default "./", which leaves outDir=s.
  const Case cases[] = {
      {{"gen", "-n", "shop", "fake", "--mn", "m"}, "outDir=./shop modelName=m modelType=entity "},
      {{"gen", "-n=shop", "fake", "--mn", "m"}, "outDir=./shop modelName=m modelType=entity "},
      {{"gen", "-nshop", "fake", "--mn", "m"}, "outDir=./shop modelName=m modelType=entity "},
      {{"gen", "--zintName=shop", "fake", "--mn", "m"}, "outDir=./shop modelName=m modelType=entity "},
      {{"gen", "fake", "-n=shop", "-c=/x/", "--mn=m"}, "outDir=/x/shop modelName=m modelType=entity "},
      {{"gen", "-n==shop", "fake", "--mn", "a=b"}, "outDir=./=shop modelName=a=b modelType=entity "},
      {{"gen", "-n=-x", "fake", "--mn", "m"}, "outDir=./-x modelName=m modelType=entity "},
      // Empty values: the next word is not taken.
      {{"gen", "--zintName=", "fake", "--mn", "m", "--mt", "v"}, "outDir=./ modelName=m modelType=v "},
      {{"gen", "-n=", "fake", "--mn", "m"}, "outDir=./ modelName=m modelType=entity "},
      {{"gen", "-c=", "-n", "s", "fake", "--mn", "m"}, "outDir=s modelName=m modelType=entity "},
      {{"gen", "-n", "s", "fake", "--mn=", "--mt", "v"}, "outDir=./s modelName= modelType=v "},
      {{"gen", "-n", "s", "fake", "--mn", "m", "--ns=", "--ns", "b"}, "outDir=./s modelName=m modelType=entity names=;b; "},
      // A boolean given "=" alone stays set, as by its name alone.
      {{"gen", "-n", "s", "fake", "--mn", "m", "--ro=", "--mt", "v"}, "readOnly=true"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // HasSubstr compares plain text; as a regular expression the dots in "./shop" would match any
    // character.
    EXPECT_EXIT(ExitWith(c.args, Listing({})), ::testing::ExitedWithCode(0), ::testing::HasSubstr(c.seen));
  }
}

TEST(CmdDeathTest, MissingRequiredFlagsAreNamedInOneReport) {
  // The report joins a flag of gen itself (--zintName) with one of the sub-command (--mn). The
  // flag --mt is absent too but has a default, so it is not named.
  EXPECT_EXIT(ExitWith({"gen", "fake"}, Listing({})), ::testing::ExitedWithCode(1),
              "^Error: missing required flag\\(s\\): --zintName, --mn\n");
}

TEST(CmdDeathTest, UnknownFlagIsAParseError) {
  // Both required flags are given, so the unknown one is all that can fail.
  EXPECT_EXIT(ExitWith({"gen", "fake", "-n", "x", "--mn", "y", "--nope"}, Listing({})),
              ::testing::ExitedWithCode(1), "^Error: .*--nope");
}

TEST(CmdDeathTest, FailureTextReachesStderrUnchanged) {
  auto failing = [](const std::string&, const quorvel::codegen::Options&) -> Result<std::vector<std::string>> {
    // The percent signs would be altered or read missing arguments if the text were ever used as a
    // printf format.
    return Error{"50% of %s failed"};
  };
  EXPECT_EXIT(ExitWith({"gen", "fake", "-n", "demo", "--mn", "m"}, failing), ::testing::ExitedWithCode(1),
              "^50% of %s failed$");
}

TEST(Cmd, GenAloneAndRootAlonePrintHelp) {
  ::testing::internal::CaptureStdout();
  // The required -n is not demanded when no sub-command follows: gen alone prints its help and
  // returns 0.
  EXPECT_EQ(RunWith({"gen"}, Listing({})), 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("gen GEN_SUB_CMD"), std::string::npos) << out;
  EXPECT_NE(out.find("zint名称"), std::string::npos) << out;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunWith({}, Listing({})), 0);
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Quorvel是一个项目辅助开发工具"), std::string::npos) << out;
}

TEST(Cmd, SettingsFollowTheGenFlags) {
  ::testing::internal::CaptureStdout();
  (void)RunWith({"gen", "-e", "/zints/", "-c", "/code/"}, Listing({}));
  (void)::testing::internal::GetCapturedStdout();
  // The settings are global to the process, so this run must stay in the test process; a death
  // test's child would take the change with it.
  auto& settings = quorvel::platform::config::Settings();
  EXPECT_EQ(settings.GetString("zintsPath"), "/zints/");
  EXPECT_EQ(settings.GetString("codePath"), "/code/");
}

}  // namespace
