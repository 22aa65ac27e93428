/*
 * Checks listing a folder through an open handle and opening its entries relative to that handle.
 * The fixture builds a folder with a file, a subfolder, a fifo and two links leading out of it,
 * then opens it once, and both tests work from that descriptor. One compares names and entry
 * types, the other the errno that each way of opening gives.
 */
#include "platform/files/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "support/files.h"

namespace quorvel::platform::files {
namespace {

namespace fs = std::filesystem;

// One folder with an entry of every kind a package may hold.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("pkg/file.yaml", "x");
    dir_.Mkdir("pkg/sub");
    dir_.Write("elsewhere/target.yaml", "y");
    fs::create_symlink(dir_.path() + "/elsewhere/target.yaml", dir_.path() + "/pkg/link.yaml");
    fs::create_directory_symlink(dir_.path() + "/elsewhere", dir_.path() + "/pkg/linked-folder");
    ASSERT_EQ(::mkfifo((dir_.path() + "/pkg/fifo").c_str(), 0644), 0);
    folder_ = Handle(::open((dir_.path() + "/pkg").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder_.ok());
  }

  ::quorvel::testing::TempDir dir_;
  Handle folder_;
};

TEST_F(FolderTest, ListingGivesEveryEntryWithItsOwnType) {
  std::vector<ListedEntry> listed;
  ASSERT_EQ(ListOpenFolder(folder_.fd(), listed), 0);
  // A directory gives its entries in no fixed order, so they are sorted by name before comparing.
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::vector<std::pair<std::string, int>> got;
  for (const auto& e : listed) got.emplace_back(e.name, e.type);
  const std::vector<std::pair<std::string, int>> want = {
      {"fifo", DT_FIFO}, {"file.yaml", DT_REG}, {"link.yaml", DT_LNK}, {"linked-folder", DT_LNK}, {"sub", DT_DIR}};
  EXPECT_EQ(got, want);
}

// Links are never followed relative to the handle: the caller opens them by
// path, where a read confinement judges them.
TEST_F(FolderTest, EntriesOpenRelativeToTheHandleWithoutFollowingLinks) {
  struct Case {
    const char* name;
    int flags;
    int err;  // 0 when it opens
  };
  // A link opened without being followed gives ELOOP. When a folder is asked for as well, the link
  // itself is not one, so the error is ENOTDIR.
  const Case cases[] = {
      {"file.yaml", O_RDONLY, 0},          {"sub", O_RDONLY | O_DIRECTORY, 0},
      {"link.yaml", O_RDONLY, ELOOP},      {"linked-folder", O_RDONLY | O_DIRECTORY, ENOTDIR},
      {"file.yaml", O_RDONLY | O_DIRECTORY, ENOTDIR}, {"missing", O_RDONLY, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o = OpenEntryForReading(folder_.fd(), c.name, c.flags);
    EXPECT_EQ(o.ok(), c.err == 0);
    EXPECT_EQ(o.err, c.err);
    EXPECT_TRUE(o.refusal.empty());
  }
  Opened file = OpenEntryForReading(folder_.fd(), "file.yaml", O_RDONLY);
  char buf[4] = {};
  // The file holds one byte, so asking for four returns 1.
  EXPECT_EQ(::read(file.handle.fd(), buf, sizeof buf), 1);
  EXPECT_EQ(buf[0], 'x');
}

}  // namespace
}  // namespace quorvel::platform::files
