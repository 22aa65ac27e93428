/*
 * Checks the path functions that clean, join, split and compare paths, each against fixed pairs of
 * input and expected result.
 */
#include "platform/gopath/gopath.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gopath = quorvel::platform::gopath;

namespace {

// Expected values are what Go's path package gives.
TEST(Clean, MatchesGo) {
  struct Case {
    const char* in;
    const char* want;
  };
  // A ".." removes the part before it. At the root it is dropped, so /../a gives /a; in a relative
  // path the surplus stays, so a/b/../../../c gives ../c.
  const Case cases[] = {
      {"", "."},           {".", "."},           {"a/../..", ".."},        {"/../a", "/a"},
      {"a//b/./c/", "a/b/c"}, {"../../x", "../../x"}, {"/a/b/../../..", "/"}, {"a/b/../../../c", "../c"},
      {"/", "/"},          {"//a//", "/a"},      {"abc/./../def", "def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(gopath::Clean(c.in), c.want);
  }
}

TEST(Join, DropsEmptyAndTrailing) {
  EXPECT_EQ(gopath::Join("", ""), "");
  EXPECT_EQ(gopath::Join("a", ""), "a");
  EXPECT_EQ(gopath::Join("", "/b"), "/b");
  EXPECT_EQ(gopath::Join("/a/", "b/"), "/a/b");
  EXPECT_EQ(gopath::Join({"/users", "{id}", "/"}), "/users/{id}");
}

TEST(Parts, ExtBaseDir) {
  EXPECT_EQ(gopath::Ext("a/b.c/d"), "");
  EXPECT_EQ(gopath::Ext("x.tar.gz"), ".gz");
  EXPECT_EQ(gopath::Ext("main.go"), ".go");
  EXPECT_EQ(gopath::Base(""), ".");
  EXPECT_EQ(gopath::Base("/"), "/");
  EXPECT_EQ(gopath::Base("a/b/"), "b");
  EXPECT_EQ(gopath::Dir("a"), ".");
  // Only what follows the last slash is cut off, here nothing, so the result is /a/b and not /a.
  EXPECT_EQ(gopath::Dir("/a/b/"), "/a/b");
  EXPECT_EQ(gopath::Dir(""), ".");
}

// Unlike Clean, this also puts a slash in front of a relative path.
TEST(CleanUrlPath, KeepsTrailingSlash) {
  EXPECT_EQ(gopath::CleanUrlPath("users/"), "/users/");
  EXPECT_EQ(gopath::CleanUrlPath("/a//b/../c/"), "/a/c/");
  EXPECT_EQ(gopath::CleanUrlPath(""), "/");
  EXPECT_EQ(gopath::CleanUrlPath("/"), "/");
  EXPECT_EQ(gopath::CleanUrlPath("a/./"), "/a/");
}

TEST(Abs, JoinsWorkingDirectory) {
  auto cwd = std::filesystem::current_path().string();
  auto r = gopath::Abs("x/../y/");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, cwd + "/y");
  EXPECT_EQ(*gopath::Abs("/tmp//a/"), "/tmp/a");
}

TEST(Within, RefusesEscapes) {
  EXPECT_TRUE(gopath::Within("/out", "/out"));
  EXPECT_TRUE(gopath::Within("/out", "/out/a/b"));
  // /outside begins with the letters of /out but is a different folder, so a plain prefix test
  // would not do; /out/../etc is /etc once cleaned.
  EXPECT_FALSE(gopath::Within("/out", "/outside"));
  EXPECT_FALSE(gopath::Within("/out", "/out/../etc"));
  EXPECT_TRUE(gopath::Within("/", "/etc"));
}

}  // namespace
