/*
 * Runs codegen::Generate against a real temporary folder and checks which files appear, what they
 * hold, and what is left after a failure. Tests put fake generators into a process-wide registry;
 * Generate collects their files, renders the sections, writes them below the folder and returns
 * the sorted paths. Generate also empties the registry, even when it fails, so a test that
 * registers a generator must let it run before the next test starts. The fixture gives each test
 * its own folder and a reset design engine. The last two tests use SectionTemplate and File
 * directly, without a folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "codegen/file.h"
#include "dsl/engine/engine.h"
#include "support/files.h"

namespace fs = std::filesystem;
namespace codegen = quorvel::codegen;
namespace tmpl = quorvel::platform::tmpl;
using quorvel::platform::base::Error;
using quorvel::platform::base::InternalError;
using quorvel::platform::base::Result;

namespace {

// A generator that returns fixed files, or fails.
class FakeGenerator : public codegen::Generator {
 public:
  // An empty failure means success; any other text makes Gen fail with exactly that message.
  FakeGenerator(std::string name, std::vector<codegen::File> files, std::string failure = "")
      : name_(std::move(name)), files_(std::move(files)), failure_(std::move(failure)) {}
  Result<std::vector<codegen::File>> Gen(const std::vector<quorvel::dsl::engine::Root*>&) override {
    if (!failure_.empty()) return Error{failure_};
    // Returns a copy, so the generator keeps its files and could be asked again.
    return files_;
  }
  std::string GeneratorName() const override { return name_; }

 private:
  std::string name_;
  std::vector<codegen::File> files_;
  std::string failure_;
};

// The same generator, saying whether its files read the design model while
// they are rendered.
class DesignGenerator : public FakeGenerator {
 public:
  // It produces no files, so a run with it shows only whether the design was let go.
  DesignGenerator(std::string name, bool reads) : FakeGenerator(std::move(name), {}), reads_(reads) {}
  bool ReadsDesignWhileRendering() const override { return reads_; }

 private:
  bool reads_;
};

// A root that counts its resets.
class CountingRoot : public quorvel::dsl::engine::Root {
 public:
  std::string ExprName() const override { return "counting-root"; }
  // Only counts, so a test can tell whether Generate let the design go and how often.
  void ResetRoot() override { ++resets; }
  void WalkSets(const quorvel::dsl::engine::SetWalker&) override {}
  int resets = 0;
};

// The text travels as the section's data and the template "{{.}}" prints it, so braces inside the
// text are not parsed as template code. With both flags false, the text is appended to a file that
// already exists.
codegen::File TextFile(std::string path, std::string text, bool skipExist = false, bool trunc = false) {
  codegen::File f;
  f.RelativePath = std::move(path);
  f.SkipExist = skipExist;
  f.IsTrunc = trunc;
  f.SectionTemplates.push_back({"text", "{{.}}", std::nullopt, tmpl::Value(std::move(text))});
  return f;
}

using ::quorvel::testing::ReadFile;

class GenerateTest : public ::testing::Test {
 protected:
  // The folder name carries the process id and the test name, so tests running in parallel do not
  // share one. The folder is removed but not created: making it is part of what Generate is tested
  // for, and tests that need files beforehand create it themselves.
  void SetUp() override {
    quorvel::dsl::engine::Reset();
    dir_ = fs::temp_directory_path() / ("quorvel-gen-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Registers under the same name, "fake", each time, so repeated calls in one test work only
  // because Generate empties the registry. Use it only where Generate returns: an exception would
  // skip the end of the stdout capture.
  Result<std::vector<std::string>> Run(std::vector<codegen::File> files) {
    EXPECT_TRUE(codegen::RegisterGenerator(std::make_shared<FakeGenerator>("fake", std::move(files))).ok());
    ::testing::internal::CaptureStdout();
    auto r = codegen::Generate(dir_.string());
    stdout_ = ::testing::internal::GetCapturedStdout();
    return r;
  }

  // The full path of a file, in the form Generate lists it and puts it into error texts.
  std::string P(const std::string& rel) const { return (dir_ / rel).string(); }

  fs::path dir_;
  std::string stdout_;
};

TEST_F(GenerateTest, NoGeneratorMakesFolderAndListsNothing) {
  auto r = codegen::Generate(dir_.string());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->empty());
  EXPECT_TRUE(fs::is_directory(dir_));
}

// The model is let go before rendering only when no generator's files read
// it then.
TEST_F(GenerateTest, TheDesignIsLetGoBeforeRenderingWhenNoGeneratorReadsIt) {
  // A single reading generator is enough to keep the design: {false, true} expects 0 resets. With
  // no generator at all nothing reads it, so {} expects 1.
  struct Case {
    std::vector<bool> reads;
    int resets;
  } cases[] = {{{false}, 1}, {{true}, 0}, {{false, true}, 0}, {{false, false}, 1}, {{}, 1}};
  for (const auto& c : cases) {
    quorvel::dsl::engine::Reset();
    CountingRoot root;
    ASSERT_TRUE(quorvel::dsl::engine::RegisterRoot(&root).ok());
    for (size_t i = 0; i < c.reads.size(); ++i) {
      // Names must differ (g0, g1), since a duplicate is refused.
      auto g = std::make_shared<DesignGenerator>("g" + std::to_string(i), c.reads[i]);
      ASSERT_TRUE(codegen::RegisterGenerator(std::move(g)).ok());
    }
    EXPECT_TRUE(codegen::Generate(dir_.string()).ok());
    EXPECT_EQ(root.resets, c.resets) << c.reads.size();
    // The engine was given the address of a root local to this round, so it is reset before that
    // root goes out of scope. The count is compared first, so this reset cannot affect it.
    quorvel::dsl::engine::Reset();
  }
}

TEST_F(GenerateTest, SkipExistAppendAndTruncate) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "skip.txt") << "old";
  std::ofstream(dir_ / "append.txt") << "old";
  std::ofstream(dir_ / "trunc.txt") << "old";
  // Both skip.txt and fresh.txt ask to be skipped if present, but only skip.txt exists, so
  // fresh.txt is still written.
  auto r = Run({TextFile("skip.txt", "new", true), TextFile("fresh.txt", "new", true),
                TextFile("append.txt", "new"), TextFile("trunc.txt", "new", false, true)});
  ASSERT_TRUE(r.ok()) << r.error().message;
  // A skipped file is not listed, and the order is that of the paths, not of the generator:
  // append.txt comes before fresh.txt.
  EXPECT_EQ(*r, (std::vector<std::string>{P("append.txt"), P("fresh.txt"), P("trunc.txt")}));
  EXPECT_EQ(ReadFile(dir_ / "skip.txt"), "old");
  EXPECT_EQ(ReadFile(dir_ / "fresh.txt"), "new");
  EXPECT_EQ(ReadFile(dir_ / "append.txt"), "oldnew");
  EXPECT_EQ(ReadFile(dir_ / "trunc.txt"), "new");
}

TEST_F(GenerateTest, SamePathTwiceIsRenderedInOrderAndListedOnce) {
  // The third file may only be written if the path is free. It is dropped because the first two
  // have already claimed the path; a check made once before the run would have let "three"
  // through.
  auto r = Run({TextFile("a/x.txt", "one"), TextFile("a/x.txt", "two"), TextFile("a/x.txt", "three", true)});
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(*r, std::vector<std::string>{P("a/x.txt")});
  EXPECT_EQ(ReadFile(dir_ / "a/x.txt"), "onetwo");
}

TEST_F(GenerateTest, PathsSortByteWise) {
  auto r = Run({TextFile("a.txt", ""), TextFile("B.txt", ""), TextFile("x/a.txt", ""), TextFile("x-y.txt", ""),
                TextFile("用户.txt", "")});
  ASSERT_TRUE(r.ok()) << r.error().message;
  // Bytes decide, compared as unsigned values: "B" (0x42) sorts before "a" (0x61), and the UTF-8
  // name, starting above 0x7F, comes last. "-" (0x2D) sorts before "/" (0x2F), so x-y.txt precedes
  // x/a.txt; comparing fs::path objects part by part would reverse those two.
  EXPECT_EQ(*r, (std::vector<std::string>{P("B.txt"), P("a.txt"), P("x-y.txt"), P("x/a.txt"), P("用户.txt")}));
}

TEST_F(GenerateTest, NoticeForEveryFileButGoSources) {
  auto r = Run({TextFile("conf/app.yaml", "a: 1\n"), TextFile("main.go", "package main\n")});
  ASSERT_TRUE(r.ok()) << r.error().message;
  // The whole output is compared, so main.go must print no notice at all.
  EXPECT_EQ(stdout_, "没有可用于此文件:" + P("conf/app.yaml") + "的代码格式化工具\n");
}

TEST_F(GenerateTest, FailingGenWritesNothingAndEmptiesRegistry) {
  ASSERT_TRUE(codegen::RegisterGenerator(std::make_shared<FakeGenerator>("ok", std::vector{TextFile("a.txt", "x")}))
                  .ok());
  ASSERT_TRUE(codegen::RegisterGenerator(std::make_shared<FakeGenerator>("bad", std::vector<codegen::File>{}, "boom"))
                  .ok());
  auto r = codegen::Generate(dir_.string());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "boom");
  // The generator that succeeded gets nothing written either: one failing Gen stops the output of
  // all.
  EXPECT_FALSE(fs::exists(dir_ / "a.txt"));
  EXPECT_EQ(codegen::RegisteredGeneratorCount(), 0u);
  // The name "bad" can be registered again, which shows the failed run released it. The Generate
  // call that follows clears the registry for the next test.
  EXPECT_TRUE(codegen::RegisterGenerator(std::make_shared<FakeGenerator>("bad", std::vector<codegen::File>{})).ok());
  (void)codegen::Generate(dir_.string());
}

TEST_F(GenerateTest, DuplicateGeneratorNameIsRefused) {
  ASSERT_TRUE(codegen::RegisterGenerator(std::make_shared<FakeGenerator>("Http", std::vector<codegen::File>{})).ok());
  auto s = codegen::RegisterGenerator(std::make_shared<FakeGenerator>("Http", std::vector<codegen::File>{}));
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "重复的Generator对象 Http");
  // The refused generator leaves the first one registered.
  EXPECT_EQ(codegen::RegisteredGeneratorCount(), 1u);
  (void)codegen::Generate(dir_.string());
}

// A request's generator goes into an empty registry; one left behind would
// run again beside it, so meeting it is a broken invariant, not a request.
TEST_F(GenerateTest, TheOnlyGeneratorOfARequestMeetsAnEmptyRegistry) {
  codegen::RegisterOnlyGenerator(std::make_shared<FakeGenerator>("one", std::vector{TextFile("a.txt", "x")}));
  EXPECT_EQ(codegen::RegisteredGeneratorCount(), 1u);
  // The throw happens before the registry changes: the count stays 1 and the run below produces
  // only the file of "one".
  EXPECT_THROW(codegen::RegisterOnlyGenerator(std::make_shared<FakeGenerator>("two", std::vector<codegen::File>{})),
               InternalError);
  EXPECT_EQ(codegen::RegisteredGeneratorCount(), 1u);
  auto r = codegen::Generate(dir_.string());
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(*r, std::vector<std::string>{P("a.txt")});
  EXPECT_EQ(codegen::RegisteredGeneratorCount(), 0u);
}

TEST_F(GenerateTest, PathLeavingTheOutputFolderIsRefused) {
  // "a/../../escape.txt" climbs out only once its parts are resolved: it equals "../escape.txt".
  // The empty path and "." stay inside but name the folder itself, not a file in it.
  for (const char* rel : {"../escape.txt", "a/../../escape.txt", "", "."}) {
    SCOPED_TRACE(rel);
    auto r = Run({TextFile(rel, "x")});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("leaves the output folder"), std::string::npos) << r.error().message;
  }
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.txt"));
}

TEST_F(GenerateTest, ExecutionErrorLeavesTheFileAsItWas) {
  // A file is written whole or not at all: neither a new file nor one that
  // is appended to keeps the sections executed before the failure.
  fs::create_directories(dir_);
  std::ofstream(dir_ / "appended.txt") << "old";
  // The function exists, so the template parses; it fails only when executed. That makes this an
  // ordinary error result, unlike a template that cannot be parsed.
  tmpl::FuncMap funcs{{"fail", [](std::span<const tmpl::Value>) -> Result<tmpl::Value> { return Error{"no"}; }}};
  for (const char* name : {"partial.txt", "appended.txt"}) {
    SCOPED_TRACE(name);
    codegen::File f;
    f.RelativePath = name;
    f.SectionTemplates.push_back({"first", "kept", std::nullopt, tmpl::Value()});
    // The text "also " comes before the failing call, so this section has output of its own that
    // must be discarded as well.
    f.SectionTemplates.push_back({"second", "also {{fail}}", funcs, tmpl::Value()});
    f.SectionTemplates.push_back({"third", "never", std::nullopt, tmpl::Value()});
    auto r = Run({f, TextFile("later.txt", "x")});
    ASSERT_FALSE(r.ok());
    // The error names the failing section, and later.txt below shows that the run stops there
    // instead of going on to the next file.
    EXPECT_NE(r.error().message.find("second"), std::string::npos) << r.error().message;
    EXPECT_FALSE(fs::exists(dir_ / "later.txt"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "partial.txt"));
  EXPECT_EQ(ReadFile(dir_ / "appended.txt"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no staging file left
}

// The names in a folder, staging files of interrupted writes included.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The order of directory iteration is unspecified, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(GenerateTest, GoFinishingFailureLeavesTheFileAsItWas) {
  // The error shows the parser's messages and the whole text as it would
  // have been; the final name keeps what it held (nothing, or the content
  // before the append), so a retry appends exactly once.
  fs::create_directories(dir_);
  std::ofstream(dir_ / "held.go") << "package held\n";
  for (const char* name : {"fresh.go", "held.go"}) {
    SCOPED_TRACE(name);
    // The second func is cut off, so the Go parser rejects the text whether it stands alone or
    // follows the package clause of held.go.
    auto r = Run({TextFile(name, "func F() {}\nfunc (\n")});
    ASSERT_FALSE(r.ok());
    // For held.go the error must show the old content followed by the new text, since that is what
    // would have been written; fresh.go had no content before.
    const std::string before = name == std::string("held.go") ? "package held\n" : "";
    EXPECT_EQ(r.error().message.substr(0, P(name).size()), P(name)) << r.error().message;
    EXPECT_NE(r.error().message.find("\n========\nContent:\n" + before + "func F() {}\nfunc (\n"), std::string::npos)
        << r.error().message;
  }
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"held.go"});
  EXPECT_EQ(ReadFile(dir_ / "held.go"), "package held\n");
  auto r = Run({TextFile("held.go", "func F() {}\n")});
  ASSERT_TRUE(r.ok()) << r.error().message;
  // The appended function appears once, so nothing of the failed attempt was kept. The blank line
  // after the package clause comes from the Go formatting, not from either text.
  EXPECT_EQ(ReadFile(dir_ / "held.go"), "package held\n\nfunc F() {}\n");
}

TEST_F(GenerateTest, ModesOfNewAndExistingFiles) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "kept.txt") << "old";
  fs::permissions(dir_ / "kept.txt", fs::perms(0640));
  // Fixes the mask so the expected mode does not depend on the environment: 0666 without 022 is
  // 0644. The mask belongs to the whole process, so it is put back before any assertion can leave
  // the test.
  const mode_t mask = ::umask(022);
  auto r = Run({TextFile("kept.txt", "new"), TextFile("new.txt", "new"), TextFile("new.go", "package p\n")});
  ::umask(mask);
  ASSERT_TRUE(r.ok()) << r.error().message;
  // The append keeps the file's own 0640 rather than giving it the mode of a new file.
  EXPECT_EQ(fs::status(dir_ / "kept.txt").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(dir_ / "new.txt").permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(dir_ / "new.go").permissions(), fs::perms(0644));
  EXPECT_EQ(ReadFile(dir_ / "kept.txt"), "oldnew");
}

TEST_F(GenerateTest, SymbolicLinksAreFollowedOnlyWithinTheOutputFolder) {
  // The name begins with the full text of dir_, so a check that merely compares string prefixes
  // would take this folder for one inside the output folder.
  const fs::path outside = dir_.string() + "-outside";
  fs::remove_all(outside);
  fs::create_directories(outside);
  fs::create_directories(dir_ / "real");
  std::ofstream(outside / "file.txt") << "theirs";
  fs::create_directory_symlink(outside, dir_ / "away");
  // A relative target is resolved from the folder holding the link, so this leads to dir_/real;
  // the same holds for alias.txt below.
  fs::create_directory_symlink("real", dir_ / "here");
  fs::create_symlink(outside / "file.txt", dir_ / "file.txt");
  // The target does not exist, so resolving the link as an existing file would fail, yet writing
  // through it would create missing.txt outside.
  fs::create_symlink(outside / "missing.txt", dir_ / "dangling.txt");
  fs::create_symlink("real/target.txt", dir_ / "alias.txt");
  struct Case {
    const char* rel;
    bool refused;
  };
  const Case cases[] = {
      {"away/a.txt", true},         // a folder link leading out
      {"away/deep/b.txt", true},    // ... with folders still to make
      {"file.txt", true},           // a file link leading out
      {"dangling.txt", true},       // a link to nothing, out
      {"here/c.txt", false},        // a folder link within: followed
      {"alias.txt", false},         // a file link within: written through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rel);
    auto r = Run({TextFile(c.rel, "x")});
    if (c.refused) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, "refusing to write " + P(c.rel) +
                                       ": a symbolic link leads it out of the output folder " + dir_.string());
    } else {
      EXPECT_TRUE(r.ok()) << r.error().message;
    }
  }
  // Shows that nothing was created outside on the way to a refusal: no a.txt, no missing.txt and
  // no folder "deep".
  EXPECT_EQ(Names(outside), std::vector<std::string>{"file.txt"});
  EXPECT_EQ(ReadFile(outside / "file.txt"), "theirs");
  EXPECT_EQ(ReadFile(dir_ / "real" / "c.txt"), "x");
  EXPECT_EQ(ReadFile(dir_ / "real" / "target.txt"), "x");
  // Writing goes through the links to their targets; the links themselves must not be replaced by
  // plain files or folders.
  EXPECT_TRUE(fs::is_symlink(dir_ / "here"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "alias.txt"));
  // TearDown removes only dir_, so the folder beside it is removed here.
  fs::remove_all(outside);
}

TEST_F(GenerateTest, OnlyRegularFilesAreReplaced) {
  fs::create_directories(dir_ / "folder.txt");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.txt").c_str(), 0644), 0);
  // A reader keeps a write to the FIFO from blocking, should one happen.
  const int reader = ::open((dir_ / "fifo.txt").c_str(), O_RDONLY | O_NONBLOCK);
  const std::pair<const char*, std::string> cases[] = {
      {"fifo.txt", "open " + P("fifo.txt") + ": not a regular file"},
      {"folder.txt", "open " + P("folder.txt") + ": Is a directory"},
  };
  for (const auto& [name, error] : cases) {
    SCOPED_TRACE(name);
    auto r = Run({TextFile(name, "x")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, error);
  }
  char buf[8];
  // With no data in the FIFO, read gives 0 or -1; a positive count would mean the refused write
  // had reached it.
  EXPECT_LE(::read(reader, buf, sizeof buf), 0);
  ::close(reader);
}

TEST_F(GenerateTest, UnparsableTemplateIsInternalError) {
  codegen::File f;
  f.RelativePath = "bad.txt";
  f.SectionTemplates.push_back({"bad", "{{if}}", std::nullopt, tmpl::Value()});
  ASSERT_TRUE(codegen::RegisterGenerator(std::make_shared<FakeGenerator>("fake", std::vector{f})).ok());
  // A template that does not parse is a broken invariant and throws, while an execution error
  // comes back as a result. Generate is called directly because Run could not end its stdout
  // capture after a throw.
  EXPECT_THROW((void)codegen::Generate(dir_.string()), InternalError);
  // The registry is emptied on the way out of an exception too.
  EXPECT_EQ(codegen::RegisteredGeneratorCount(), 0u);
}

TEST(SectionTemplate, FuncMapReplacesBaseFunction) {
  // The name "comment" is also a base template function; the prefix "mine:" in the output shows
  // that the section's own map wins.
  tmpl::FuncMap funcs{{"comment", [](std::span<const tmpl::Value> args) -> Result<tmpl::Value> {
                         return tmpl::Value("mine:" + std::string(args[0].AsString()));
                       }}};
  codegen::SectionTemplate s{"s", R"({{comment "x"}})", funcs, tmpl::Value()};
  std::string out;
  ASSERT_TRUE(s.Write(out).ok());
  EXPECT_EQ(out, "mine:x");
}

TEST(File, SectionByName) {
  codegen::File f;
  f.SectionTemplates = {{"source-header", "", std::nullopt, {}}, {"body", "", std::nullopt, {}},
                        {"body", "2", std::nullopt, {}}};
  // Section names may repeat: the matches come back in file order, so the second one is the
  // section with source "2". An unknown name gives an empty list, not an error.
  auto bodies = f.Section("body");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1]->Source, "2");
  EXPECT_TRUE(f.Section("none").empty());
}

}  // namespace
