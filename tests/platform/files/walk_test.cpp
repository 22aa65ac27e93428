#include "platform/files/walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/files.h"

namespace quorvel::platform::files {
namespace {

namespace fs = std::filesystem;

// out/ is the bound; beside it outside/ and links of every kind inside out/.
class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = dir_.path();
    out_ = base_ + "/out";
    dir_.Write("out/a/file.txt", "in");
    dir_.Write("outside/secret.txt", "SECRET");
    dir_.Mkdir("outside/sub");
    fs::create_directory_symlink("a", out_ + "/near");                       // relative, inside
    fs::create_directory_symlink(out_ + "/a", out_ + "/absolute-near");      // absolute, inside
    fs::create_directory_symlink(base_ + "/outside", out_ + "/away");        // out
    fs::create_directory_symlink("../outside/../out/a", out_ + "/round");   // out and back in
    fs::create_symlink(base_ + "/outside/secret.txt", out_ + "/a/secret.txt");
    fs::create_symlink("file.txt", out_ + "/a/alias.txt");
    dir_.Mkdir("out/a/b");
    fs::create_directory_symlink("a/b", out_ + "/deep");                     // two folders down
    fs::create_symlink("../deep/../file.txt", out_ + "/a/tricky.txt");       // .. after a link
    fs::create_directory_symlink("loop2", out_ + "/loop1");
    fs::create_directory_symlink("loop1", out_ + "/loop2");
  }

  struct Walked {
    bool ok;
    bool outside;
    int err;
    std::string path;
  };
  Walked Walk(const std::string& rel, bool create) {
    Place at;
    WalkFailure failure;
    bool ok = OpenFolder(out_, WalkRules{}, at, failure) &&
              WalkFolders(at, rel, WalkRules{out_, create, 0755}, failure);
    return {ok, failure.outside, failure.err, ok ? at.path : failure.path};
  }

  ::quorvel::testing::TempDir dir_;
  std::string base_, out_;
};

TEST_F(WalkTest, FollowsLinksThatStayInsideTheBound) {
  struct Case {
    const char* rel;
    bool ok;
    std::string end;  // where it ends, or the entry at fault
  };
  const Case cases[] = {
      {"a", true, out_ + "/a"},
      {"near", true, out_ + "/a"},
      {"absolute-near", true, out_ + "/a"},
      {"round", true, out_ + "/a"},
      {"a/../a", true, out_ + "/a"},
      // ".." after a link goes up from where the link led, as the system
      // goes, not from the link.
      {"deep/..", true, out_ + "/a"},
      {"", true, out_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    const Walked w = Walk(c.rel, false);
    EXPECT_EQ(w.ok, c.ok);
    EXPECT_EQ(w.path, c.end);
  }
}

TEST_F(WalkTest, RefusesWhatLeavesTheBound) {
  struct Case {
    const char* rel;
    bool create;
    bool outside;
    int err;
  };
  const Case cases[] = {
      {"away", false, true, 0},
      {"away/sub", false, true, 0},
      {"..", false, true, 0},
      // Nothing is made outside, not even on the way back in.
      {"away/new/../../out", true, true, 0},
      {"loop1", false, false, ELOOP},
      {"a/file.txt", false, false, ENOTDIR},
      {"missing", false, false, ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    const Walked w = Walk(c.rel, c.create);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.outside, c.outside);
    EXPECT_EQ(w.err, c.err);
  }
  EXPECT_FALSE(fs::exists(base_ + "/outside/new"));
}

TEST_F(WalkTest, MakesMissingFoldersInsideTheBound) {
  const Walked w = Walk("near/b/c", true);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.path, out_ + "/a/b/c");
  EXPECT_TRUE(fs::is_directory(out_ + "/a/b/c"));
}

TEST_F(WalkTest, ResolveEntryFollowsFileLinks) {
  struct Case {
    const char* name;
    bool ok;
    std::string folder;
    const char* entry;
  };
  const Case cases[] = {
      {"alias.txt", true, out_ + "/a", "file.txt"},
      {"new.txt", true, out_ + "/a", "new.txt"},
      {"tricky.txt", true, out_ + "/a", "file.txt"},
      {"secret.txt", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place at;
    WalkFailure failure;
    ASSERT_TRUE(OpenFolder(out_ + "/a", WalkRules{}, at, failure));
    std::string name = c.name;
    EXPECT_EQ(ResolveEntry(at, name, WalkRules{out_, false, 0}, failure), c.ok);
    if (c.ok) {
      EXPECT_EQ(at.path, c.folder);
      EXPECT_EQ(name, c.entry);
    } else {
      EXPECT_TRUE(failure.outside);
    }
  }
}

// A folder the walk holds that is moved away (renamed outside) does not
// take ".." with it: the walk goes up the way it came, by its own handles,
// or by the path it knows.
TEST_F(WalkTest, DotDotDoesNotFollowAFolderMovedAway) {
  Place at;
  WalkFailure failure;
  ASSERT_TRUE(OpenFolder(out_ + "/a/b", WalkRules{}, at, failure));
  ASSERT_EQ(::rename((out_ + "/a").c_str(), (base_ + "/outside/moved").c_str()), 0);
  // Within one walk: down into b's new place and back up by the handle.
  Place down{Handle(::dup(at.folder.fd())), at.path};
  dir_.Mkdir("outside/moved/b/c");
  ASSERT_TRUE(WalkFolders(down, "c/..", WalkRules{out_, false, 0}, failure));
  EXPECT_EQ(down.path, out_ + "/a/b");
  // Above where the walk began, by the path: out/a is gone.
  EXPECT_FALSE(WalkFolders(at, "..", WalkRules{out_, false, 0}, failure));
  EXPECT_EQ(failure.err, ENOENT);
  EXPECT_FALSE(failure.outside);
}

TEST_F(WalkTest, ReadsAreConfinedOnlyWithinAScope) {
  auto read = [](const std::string& path) {
    Opened o = OpenForReading(path, O_RDONLY);
    if (!o.ok()) return o.refusal.empty() ? "errno " + std::to_string(o.err) : o.refusal;
    char buf[16] = {};
    const ssize_t n = ::read(o.handle.fd(), buf, sizeof buf - 1);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
  };
  EXPECT_EQ(read(out_ + "/a/secret.txt"), "SECRET");
  {
    ReadConfinement scope(out_, "the test root");
    EXPECT_EQ(read(out_ + "/a/alias.txt"), "in");
    EXPECT_EQ(read(out_ + "/near/file.txt"), "in");
    EXPECT_EQ(read(out_ + "/a/secret.txt"), "open " + out_ + "/a/secret.txt: a symbolic link leads it outside the test root");
    EXPECT_EQ(read(out_ + "/away/secret.txt"), "open " + out_ + "/away/secret.txt: a symbolic link leads it outside the test root");
    EXPECT_EQ(read(out_ + "/a/none.txt"), "errno " + std::to_string(ENOENT));
    EXPECT_EQ(ReadBound(), out_);
  }
  EXPECT_EQ(ReadBound(), "");
  EXPECT_EQ(read(out_ + "/away/secret.txt"), "SECRET");
}

}  // namespace
}  // namespace quorvel::platform::files
