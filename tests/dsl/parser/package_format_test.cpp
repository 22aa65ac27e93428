// The design-package layout and the reading of single design files, on
// small packages written by the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dsl/parser/package_format.h"
#include "platform/config/settings.h"

namespace quorvel::dsl::parser {
namespace {

namespace fs = std::filesystem;
namespace config = platform::config;

// Each test gets an empty folder of its own, made before the body runs and removed after it, so
// files written by one test cannot turn up in another's listing or lookup.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep folders apart, both between test processes
    // running at once and between tests of one process.
    root_ = fs::temp_directory_path() / ("package-test-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left this folder behind. Removing a path that does
    // not exist is no error.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& rel, const std::string& text) {
    // An output stream creates the file but not its parent folders, so they must exist first.
    // "schemas/sub/x.yaml" thus makes both levels.
    fs::create_directories((root_ / rel).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the test reads it.
    std::ofstream(root_ / rel) << text;
  }
  std::string root() const { return root_.string(); }

  fs::path root_;
};

TEST(PackageFolder, PlainConcatenation) {
  struct Case {
    const char *path, *name, *folder;
  };
  // No separator is put between path and name: "/a/b" and "c" give "/a/bc". A path setting
  // therefore has to bring its own trailing slash, as the second case does.
  const Case cases[] = {{"/a/b", "c", "/a/bc"}, {"/home/dev/zints/", "shop", "/home/dev/zints/shop"}, {"", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    config::Settings().Set("zintsPath", c.path);
    config::Settings().Set("zintName", c.name);
    EXPECT_EQ(PackageFolder(), c.folder);
  }
}

TEST(EntryName, BeforeFirstDot) {
  struct Case {
    const char *file, *entry, *config;
  };
  // Cutting at the first dot gives "user.v2.yaml" the same entry as "user.yaml", and leaves
  // nothing of ".keep". ConfigName turns that empty entry into "config".
  const Case cases[] = {{"user.yaml", "user", "user"}, {"user.v2.yaml", "user", "user"}, {".keep", "", "config"},
                        {"README", "README", "README"}, {"中文.yaml", "中文", "中文"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(EntryName(c.file), c.entry);
    EXPECT_EQ(ConfigName(EntryName(c.file)), c.config);
  }
}

TEST_F(PackageTest, ListingIsSortedAndKeepsHiddenEntries) {
  Write("schemas/b.yaml", "");
  Write("schemas/a.yaml", "");
  Write("schemas/B.yaml", "");
  Write("schemas/.keep", "");
  Write("schemas/sub/x.yaml", "");
  // A link to a folder is listed as a file, which shows that the entry's type is taken without
  // following the link.
  fs::create_directory_symlink(root_ / "schemas" / "sub", root_ / "schemas" / "link");
  auto all = ListEntries(root() + "/schemas");
  ASSERT_TRUE(all.ok()) << all.error().message;
  std::vector<std::string> names;
  for (const auto& e : *all) names.push_back(e.name + (e.isFolder ? "/" : ""));
  // Order is by byte value: the dot comes before upper-case letters, and those before lower-case
  // ones.
  EXPECT_EQ(names, (std::vector<std::string>{".keep", "B.yaml", "a.yaml", "b.yaml", "link", "sub/"}));
  auto files = ListFiles(root() + "/schemas");
  ASSERT_TRUE(files.ok());
  // Of the six entries only sub is a folder, so the link is among the five files.
  EXPECT_EQ(files->size(), 5u);
  auto folders = ListFolders(root() + "/schemas");
  ASSERT_TRUE(folders.ok());
  ASSERT_EQ(folders->size(), 1u);
  EXPECT_EQ((*folders)[0].name, "sub");

  auto missing = ListEntries(root() + "/services");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "open " + root() + "/services: no such file or directory");
}

TEST_F(PackageTest, DesignFileLookup) {
  Write("schemas/user.yaml", "metadata:\n  name: from-yaml\n");
  Write("schemas/user.json", R"({"metadata": {"name": "from-json"}})");
  Write("schemas/README.md", "# readme\n");
  Write("api/http/.keep", "");
  Write("shop.yaml", "metadata:\n  name: shop\n");
  Write("secret.yaml", "metadata:\n  name: secret\n");
  struct Case {
    std::string folder, name, result;  // result: the name read, or the error
  };
  const std::string nf = "Config File \"";
  // With both files present, user.json wins over user.yaml. README.md exists but its extension is
  // not accepted, and "../secret" is refused although secret.yaml lies one level up.
  const Case cases[] = {
      {"/schemas", "user", "from-json"},
      {"/schemas", "README", nf + "README\" Not Found in \"[" + root() + "/schemas]\""},
      {"/api/http", "", nf + "config\" Not Found in \"[" + root() + "/api/http]\""},
      {"", "project", nf + "project\" Not Found in \"[" + root() + "]\""},
      {"/schemas", "../secret", nf + "../secret\" Not Found in \"[" + root() + "/schemas]\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReadDesignFile(root() + c.folder, c.name);
    // One column serves both outcomes, so a case that succeeds where an error was expected fails
    // with the name it read.
    EXPECT_EQ(r.ok() ? r->GetString("metadata.name") : r.error().message, c.result);
  }
}

TEST_F(PackageTest, DesignFileValues) {
  // Upper-case keys test the lookup, the unquoted 1.0 is a YAML number and so loses its fraction
  // as text, and the quoted one stays a string.
  Write("project.yaml",
        "version: v1\nkind: Project\nMetadata:\n  NAME: shop\n  version: 1.0\n  quoted: '1.0'\n"
        "  attributes:\n  - Name: id\n    required: yes\n");
  auto r = ReadDesignFile(root(), std::string(kProjectName));
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->GetString("metadata.name"), "shop");
  EXPECT_EQ(r->GetString("metadata.version"), "1");
  EXPECT_EQ(r->GetString("metadata.quoted"), "1.0");
  const auto* attrs = r->Get("metadata.attributes");
  ASSERT_TRUE(attrs && attrs->IsList());
  const auto& item = attrs->AsList()[0].AsMap();
  // Keys are matched without regard to case on the path down to the list, but maps inside a list
  // keep their keys as written.
  EXPECT_EQ(item.Find("name"), nullptr);
  ASSERT_NE(item.Find("Name"), nullptr);
  ASSERT_NE(item.Find("required"), nullptr);
  EXPECT_TRUE(item.Find("required")->AsBool());
}

TEST_F(PackageTest, SyntaxErrorKeepsTheYamlText) {
  Write("schemas/bad.yaml", "metadata:\n  name: a\n  x: b: c\n");
  auto r = ReadDesignFile(root() + "/schemas", "bad");
  ASSERT_FALSE(r.ok());
  // The parser's line number survives: the second colon stands on the third line of the text.
  EXPECT_EQ(r.error().message, "While parsing config: yaml: line 3: mapping values are not allowed in this context");
}

}  // namespace
}  // namespace quorvel::dsl::parser
