/*
 * Tests how folder paths are resolved and how request folders are held to a root, against a real
 * temporary tree. The fixture lays out folders and symbolic links, one of which leaves the root
 * and two of which name each other. One test resolves paths through them, the other sets a root
 * and checks folders against it.
 */
#include "web/folder_root.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::TempDir;

class FolderRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resolved, so that expectations need no second resolution.
    base_ = std::filesystem::canonical(dir_.path()).string();
    dir_.Mkdir("root/inside");
    dir_.Mkdir("outside");
    // The target is absolute here, while "near" below is relative and so counts from the link's
    // own folder, root.
    symlink((base_ + "/outside").c_str(), (base_ + "/root/away").c_str());
    symlink("inside", (base_ + "/root/near").c_str());
    symlink((base_ + "/root/loop2").c_str(), (base_ + "/root/loop1").c_str());
    symlink((base_ + "/root/loop1").c_str(), (base_ + "/root/loop2").c_str());
  }
  // The root outlives the fixture, and the check without a root needs it unset at its start.
  void TearDown() override { ASSERT_TRUE(SetFolderRoot(nullptr).ok()); }

  TempDir dir_;
  std::string base_;
};

TEST_F(FolderRootTest, ResolvesAsTheSystemWouldOpenThePath) {
  struct Case {
    const char* name;
    std::string path;
    std::string resolved;
  };
  const Case cases[] = {
      {"dot segments", base_ + "/root/./inside/../inside//x", base_ + "/root/inside/x"},
      {"a link out, then parts that do not exist yet", base_ + "/root/away/new/x", base_ + "/outside/new/x"},
      {"a relative link", base_ + "/root/near/x", base_ + "/root/inside/x"},
      {".. after a link leaves the link's target", base_ + "/root/away/../root", base_ + "/root"},
      {".. above the top stays at the top", "/../../" + base_.substr(1), base_},
      {"links in a circle", base_ + "/root/loop1/x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveFolder(c.path), c.resolved);
  }
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(ResolveFolder("rel/x"), ResolveFolder(cwd) + "/rel/x");
}

TEST_F(FolderRootTest, ChecksFoldersOnlyWhenARootIsSet) {
  EXPECT_TRUE(CheckRequestFolder("X-Code-Path", "/etc").ok());
  ASSERT_TRUE(SetFolderRoot((base_ + "/root/").c_str()).ok());
  // The root was given with a trailing slash and is kept without it.
  EXPECT_EQ(FolderRoot(), base_ + "/root");
  struct Case {
    std::string folder;
    bool inside;
  };
  // "/rootless" begins with the same characters as "/root" but is not below it, so comparing bare
  // prefixes would take it. A loop resolves to no path and is refused.
  const Case cases[] = {
      {base_ + "/root", true},          {base_ + "/root/inside/new", true}, {base_ + "/root/near", true},
      {base_ + "/rootless", false},     {base_ + "/root/away", false},      {base_ + "/root/../outside", false},
      {base_ + "/root/loop1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(CheckRequestFolder("X-Code-Path", c.folder).ok(), c.inside);
  }
  EXPECT_EQ(CheckRequestFolder("X-Code-Path", base_ + "/rootless").error().message,
            "X-Code-Path.Root.  folder " + base_ + "/rootless is outside QUORVEL_HTTP_ROOT " + base_ + "/root");
  EXPECT_FALSE(SetFolderRoot((base_ + "/missing").c_str()).ok());
  EXPECT_FALSE(SetFolderRoot((base_ + "/root/loop1").c_str()).ok());
}

}  // namespace
}  // namespace quorvel::web
