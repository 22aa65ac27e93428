// The configuration reader against small files written by each test.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/config/reader.h"
#include "platform/config/text.h"
#include "platform/yaml/in_order.h"

namespace quorvel::platform::config {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder, removed before and after. The name joins the process
// id and the test's name, so test processes running side by side do not share one.
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("config-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is written out before
    // a reader opens the file.
    std::ofstream(dir_ / name) << text;
  }
  std::string dir() const { return dir_.string(); }

  fs::path dir_;
};

TEST_F(ReaderTest, LooksUpExtensionsInOrder) {
  struct Case {
    std::vector<std::string> files;
    std::string read;
  };
  // In the rows with two files the named one must win: json and toml come before yaml, yml before
  // properties, prop before hcl. The last row shows that hcl is still read when it stands alone.
  const Case cases[] = {
      {{"user.yaml", "user.json"}, "user.json"},
      {{"user.yaml", "user.toml"}, "user.toml"},
      {{"user.yml", "user.properties"}, "user.yml"},
      {{"user.hcl", "user.prop"}, "user.prop"},
      {{"user.hcl"}, "user.hcl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    // The rows share one folder; without clearing it, files of earlier rows would stay as
    // candidates in the later ones.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Empty text is not valid JSON, so the .json file gets an empty object; in the other formats
    // an empty file must read without error.
    for (const auto& f : c.files) Write(f, f.ends_with(".json") ? "{}" : "");
    Reader r(dir(), "user");
    ASSERT_TRUE(r.Read().ok());
    EXPECT_EQ(r.path(), dir() + "/" + c.read);
  }
}

TEST_F(ReaderTest, NotFoundNamesTheAbsoluteFolder) {
  fs::create_directories(dir_ / "sub" / "user.json");  // a folder is not a file
  Write("sub/other.yaml", "a: 1\n");
  Reader r(dir() + "/sub/../sub/", "user");
  auto s = r.Read();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "Config File \"user\" Not Found in \"[" + dir() + "/sub]\"");

  // A relative folder is made absolute against the working directory.
  fs::path old = fs::current_path();
  fs::current_path(dir_);
  Reader rel("sub", "missing");
  auto s2 = rel.Read();
  // The working directory belongs to the whole process, so it is put back before the assertions,
  // which leave the test on failure.
  fs::current_path(old);
  ASSERT_FALSE(s2.ok());
  EXPECT_EQ(s2.error().message, "Config File \"missing\" Not Found in \"[" + dir() + "/sub]\"");
}

TEST_F(ReaderTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  // A device behind a link and a file one byte above the cap fail naming
  // the path; a file at the cap is read, and a link to a regular file is
  // read as that file.
  Write("real.yaml", "metadata: {name: x}\n");
  fs::create_symlink("/dev/null", dir_ / "null.yaml");
  fs::create_symlink(dir_ / "real.yaml", dir_ / "linked.yaml");
  {
    std::ofstream big(dir_ / "big.yaml");
  }
  fs::resize_file(dir_ / "big.yaml", kMaxFileSize + 1);  // sparse: nothing is stored
  // Padded to the cap with a comment.
  const std::string head = "metadata: {name: x}\n#";
  // The head is 21 bytes, so the filler takes the cap less 22 and the final newline brings the
  // file to exactly the cap.
  Write("capped.yaml", head + std::string(static_cast<size_t>(kMaxFileSize) - head.size() - 1, 'c') + "\n");
  ASSERT_EQ(fs::file_size(dir_ / "capped.yaml"), kMaxFileSize);
  struct Case {
    const char* name;
    std::string error;  // "" when it reads
  };
  // Unlike the folder named user.json in the test above, which counts as not found, a link to a
  // device is found and then fails when opened.
  const Case cases[] = {
      {"null", "open " + dir() + "/null.yaml: not a regular file"},
      {"big", "read " + dir() + "/big.yaml: file too large (more than 64 MiB)"},
      {"capped", ""},
      {"linked", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader r(dir(), c.name);
    auto s = r.Read();
    if (c.error.empty()) {
      ASSERT_TRUE(s.ok()) << s.error().message;
      EXPECT_EQ(r.GetString("metadata.name"), "x");
    } else {
      ASSERT_FALSE(s.ok());
      EXPECT_EQ(s.error().message, c.error);
    }
  }
}

// A file that a listing found regular is read relative to its folder's
// handle without asking its size; whatever stands there by then, it reads
// as the configuration reader reads it by its path.
TEST_F(ReaderTest, ListedFilesReadAsFoundFilesRead) {
  Write("real.yaml", "metadata: {name: x}\n");
  Write("empty.yaml", "");
  Write("broken.yaml", "metadata: [\n");
  fs::create_directories(dir_ / "folder.yaml");
  // Nothing writes to this fifo, so a reader that opened it in blocking mode would hang here
  // instead of failing.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.yaml").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", dir_ / "null.yaml");
  fs::create_symlink(dir_ / "real.yaml", dir_ / "linked.yaml");
  fs::create_symlink(dir_ / "missing.yaml", dir_ / "dangling.yaml");
  {
    std::ofstream big(dir_ / "big.yaml");
  }
  fs::resize_file(dir_ / "big.yaml", kMaxFileSize + 1);
  const int folder = ::open(dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  struct Case {
    const char* name;
    bool reads;
  };
  const Case cases[] = {
      {"real", true},     {"empty", true},  {"broken", false}, {"folder", false}, {"fifo", false},
      {"null", false},    {"linked", true}, {"dangling", false}, {"big", false},  {"missing", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".yaml";
    const std::string path = dir() + "/" + name;
    // Each file is read four ways: by name under the folder handle or by path, into values or into
    // a tree. The listed readers also take the path, and their errors must equal those of the path
    // readers word for word.
    auto listed = ReadListedFile(folder, name, path, "yaml");
    auto found = ReadFoundFile(path, "yaml");
    auto listedTree = ReadListedTree(folder, name, path, "yaml");
    auto foundTree = ReadFoundTree(path, "yaml");
    ASSERT_EQ(listed.ok(), c.reads) << (listed.ok() ? "" : listed.error().message);
    ASSERT_EQ(found.ok(), c.reads);
    ASSERT_EQ(listedTree.ok(), c.reads);
    ASSERT_EQ(foundTree.ok(), c.reads);
    if (c.reads) {
      EXPECT_EQ(yaml::Dump(*listed), yaml::Dump(*found));
      EXPECT_EQ(yaml::Dump(listedTree->root().ToValue()), yaml::Dump(*found));
      EXPECT_EQ(yaml::Dump(foundTree->root().ToValue()), yaml::Dump(*found));
    } else {
      EXPECT_EQ(listed.error().message, found.error().message);
      EXPECT_EQ(listedTree.error().message, found.error().message);
      EXPECT_EQ(foundTree.error().message, found.error().message);
    }
  }
  ::close(folder);
}

// An empty name stands for config, both when looking for the file and in the Not Found message.
// The second reader's folder does not exist, which gives that same message rather than an error of
// its own.
TEST_F(ReaderTest, EmptyNameReadsConfig) {
  Write("config.yaml", "metadata: {name: x}\n");
  Reader r(dir(), "");
  ASSERT_TRUE(r.Read().ok());
  EXPECT_EQ(r.GetString("metadata.name"), "x");
  Reader missing(dir() + "/none", "");
  auto s = missing.Read();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "Config File \"config\" Not Found in \"[" + dir() + "/none]\"");
}

TEST_F(ReaderTest, ParseErrorsAreWrapped) {
  struct Case {
    std::string file, text, message;
  };
  const Case cases[] = {
      {"a.yaml", "metadata:\n  name: a: b\n", "While parsing config: yaml: line 2: mapping values are not allowed in this context"},
      {"b.yaml", "- a\n- b\n", "While parsing config: yaml: unmarshal errors:\n  line 1: cannot unmarshal !!seq into map[string]interface {}"},
      {"c.yaml", "text\n", "While parsing config: yaml: unmarshal errors:\n  line 1: cannot unmarshal !!str `text` into map[string]interface {}"},
      {"d.json", "[1]", "While parsing config: json: cannot unmarshal array into Go value of type map[string]interface {}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    // The name to look for is the file's first letter. Files of earlier rows stay in the folder,
    // so each row needs a letter of its own.
    Reader r(dir(), c.file.substr(0, 1));
    auto s = r.Read();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message, c.message);
  }
  // The other formats say what is wrong in their own words, behind the prefix.
  for (std::string f : {"e.json", "f.toml", "g.hcl", "h.properties"}) {
    SCOPED_TRACE(f);
    Write(f, f == "h.properties" ? "a=\\u12" : "a = [1,\n");
    Reader r(dir(), f.substr(0, 1));
    auto s = r.Read();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message.rfind("While parsing config: ", 0), 0u) << s.error().message;
    // The prefix is 22 characters long, so more than 30 leaves at least 9 for the parser's own
    // words.
    EXPECT_GT(s.error().message.size(), 30u) << s.error().message;
  }
}

// Map keys are found in any case, so metadata.name and METADATA.Name both reach NAME. Maps inside
// a list keep their keys as written: there Name is found and name is not.
TEST_F(ReaderTest, KeysFoldOutsideListsOnly) {
  Write("s.yaml",
        "Metadata:\n"
        "  NAME: user\n"
        "  Nested: {Inner: 1}\n"
        "  attributes:\n"
        "  - Name: id\n"
        "    Type: {Primitive: string}\n"
        "  1: one\n");
  Reader r(dir(), "s");
  ASSERT_TRUE(r.Read().ok());
  EXPECT_EQ(r.GetString("metadata.name"), "user");
  EXPECT_EQ(r.GetString("METADATA.Name"), "user");
  EXPECT_EQ(r.GetString("metadata.nested.inner"), "1");
  EXPECT_EQ(r.GetString("metadata.1"), "one");
  const yaml::Value* attrs = r.Get("metadata.attributes");
  ASSERT_NE(attrs, nullptr);
  ASSERT_TRUE(attrs->IsList());
  const yaml::Map& item = attrs->AsList()[0].AsMap();
  EXPECT_NE(item.Find("Name"), nullptr);
  EXPECT_EQ(item.Find("name"), nullptr);
  EXPECT_NE(item.Find("Type")->AsMap().Find("Primitive"), nullptr);
  EXPECT_EQ(r.Get("metadata.missing"), nullptr);
  EXPECT_EQ(r.Get("metadata.name.deeper"), nullptr);
}

TEST_F(ReaderTest, LenientText) {
  Write("p.yaml",
        "metadata:\n  a: 1.0\n  b: 2.50\n  c: yes\n  d: [1]\n  e: {x: 1}\n  f: ~\n  g: 1e6\n  h: '1.0'\n"
        "  i: 0x10\n  j: -3\n  k: 中文\n");
  Reader r(dir(), "p");
  ASSERT_TRUE(r.Read().ok());
  struct Case {
    const char* key;
    const char* text;
  };
  // Numbers come back in their shortest form: 1.0 as 1, 2.50 as 2.5, 1e6 as 1000000, 0x10 as 16.
  // An unquoted yes becomes true, while the quoted 1.0 is a text and stays as it is. A list, a
  // map, a null and a missing key give an empty text.
  const Case cases[] = {{"a", "1"}, {"b", "2.5"}, {"c", "true"}, {"d", ""},    {"e", ""},   {"f", ""},
                        {"g", "1000000"}, {"h", "1.0"}, {"i", "16"}, {"j", "-3"}, {"k", "中文"}, {"zz", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(r.GetString(std::string("metadata.") + c.key), c.text);
  }
}

TEST_F(ReaderTest, FormatsReadAlike) {
  struct Case {
    std::string file, text;
  };
  const Case cases[] = {
      {"a.json", R"({"Metadata": {"Name": "user", "Version": 1.0, "Required": true, "List": [{"Name": "x"}]}})"},
      {"b.toml", "[Metadata]\nName = \"user\"\nVersion = 1.0\nRequired = true\n[[Metadata.List]]\nName = \"x\"\n"},
      {"c.yml", "Metadata:\n  Name: user\n  Version: 1.0\n  Required: yes\n  List:\n  - Name: x\n"},
      {"d.hcl", "# comment\nMetadata {\n  Name = \"user\" // trailing\n  Version = 1.0\n  Required = true\n"
                "  List = [{ Name = \"x\" }]\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    Reader r(dir(), c.file.substr(0, 1));
    auto s = r.Read();
    ASSERT_TRUE(s.ok()) << s.error().message;
    EXPECT_EQ(r.GetString("metadata.name"), "user");
    EXPECT_EQ(r.GetString("metadata.version"), "1");
    EXPECT_EQ(r.GetString("metadata.required"), "true");
    const yaml::Value* list = r.Get("metadata.list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsList() && list->AsList().size() == 1);
    EXPECT_NE(list->AsList()[0].AsMap().Find("Name"), nullptr);
  }
}

TEST_F(ReaderTest, Properties) {
  // Keys are split from their values by =, by : or by a space. A backslash at a line's end joins
  // the next line without its leading spaces, so "a " and "long text" make "a long text".
  Write("p.properties",
        "# comment\n! also comment\nMetadata.Name = user\nmetadata.description: a \\\n    long text\n"
        "metadata.path /a/b\nmetadata.escaped = tab\\there \\u4e2d\nmetadata.empty\n");
  Reader r(dir(), "p");
  ASSERT_TRUE(r.Read().ok());
  EXPECT_EQ(r.GetString("metadata.name"), "user");
  EXPECT_EQ(r.GetString("metadata.description"), "a long text");
  EXPECT_EQ(r.GetString("metadata.path"), "/a/b");
  EXPECT_EQ(r.GetString("metadata.escaped"), "tab\there 中");
  // IsSet tells a key with no value from one that is not there, since GetString gives an empty
  // text for both.
  EXPECT_TRUE(r.IsSet("metadata.empty"));
  EXPECT_EQ(r.GetString("metadata.empty"), "");
}

TEST_F(ReaderTest, HclBlocksWithLabels) {
  Write("h.hcl", "service \"api\" {\n  port = 8080\n}\nservice \"web\" { port = 80 }\nflags = [\"a\", \"b\"]\n");
  Reader r(dir(), "h");
  auto s = r.Read();
  ASSERT_TRUE(s.ok()) << s.error().message;
  // A block's label becomes a level of its own, so service "api" is reached as service.api. The
  // two service blocks are merged under one key, and neither replaces the other.
  EXPECT_EQ(r.GetString("service.api.port"), "8080");
  EXPECT_EQ(r.GetString("service.web.port"), "80");
  ASSERT_NE(r.Get("flags"), nullptr);
  EXPECT_EQ(r.Get("flags")->AsList().size(), 2u);
}

// The file has a key written a.b beside a map named a that has no b in it. The first is found as
// one key; the second lookup goes down into the map.
TEST_F(ReaderTest, DottedKeysAreFoundWhole) {
  Write("d.yaml", "a.b: whole\na:\n  c: nested\n");
  Reader r(dir(), "d");
  ASSERT_TRUE(r.Read().ok());
  EXPECT_EQ(r.GetString("a.b"), "whole");
  EXPECT_EQ(r.GetString("a.c"), "nested");
}

}  // namespace
}  // namespace quorvel::platform::config

namespace quorvel::platform::config {
namespace {

// A tree holds what ParseConfig reads, in its order, whichever way it is
// made: texts in place when the document is read line by line and needs
// nothing more, copied from the values in every other case.
TEST(ParseConfigTree, HoldsWhatParseConfigReads) {
  std::string wide = "metadata:\n";
  for (int i = 0; i < 70; ++i) wide += "  k" + std::to_string(i) + ": v\n";
  struct Case {
    const char* ext;
    std::string text;
    bool inPlace;  // the texts lie in the tree's own text
  };
  // In the third row k and K stand in a map inside a list, where keys do not fold, so that text
  // can stay in place. In YAML null and ~ both spell null.
  const Case cases[] = {
      {"yaml", "version: v1\nmetadata:\n  name: 订单\n  attributes:\n    - ref: id\n    - name: total\n"
               "      type:\n        primitive: int64\n      required: true\n",
       true},
      {"yaml", "a: 1\nb: -2.5\nc: yes\nd: ~\ne:\nf: 'q: x'\ng: \"t\"\nh: 18446744073709551615\n", true},
      {"yaml", "null: 1\nlist:\n- a\n- k: v\n  K: w\n  l:\n  - x\n", true},
      {"yaml", "null: 1\n~: 2\n", false},
      {"yaml", "", true},
      {"yaml", "# only a comment\n", true},
      // Keys that fold: capitals, and two that fold alike and merge.
      {"yaml", "Metadata:\n  Name: x\nmetadata:\n  other: y\n", false},
      {"yaml", "a:\n  B: 1\n", false},
      // A key met twice keeps its place and takes the later value.
      {"yaml", "a: 1\nb: 2\na: 3\n", false},
      {"yaml", "m:\n  - x: 1\n    x: 2\n", false},
      // Keys that are not texts below the top.
      {"yaml", "m:\n  1: one\n  true: yes\n  null: no\n", false},
      {"yaml", wide, false},
      // What the line reader leaves to the general one.
      {"yaml", "a: {b: [1, 2]}\nc: &x 1\nd: *x\n", false},
      {"yaml", "a: |\n  text\n  more\nb: \"esc\\n\"\n", false},
      {"yaml", "a: [\n", false},
      {"yaml", "- a\n", false},
      {"json", "{\"a\": {\"B\": [1, {\"C\": 2}]}}", false},
      {"toml", "[a]\nb = 1\n", false},
      {"properties", "a.b = c\n", false},
      {"json", "{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto want = ParseConfig(c.ext, c.text);
    // The tree takes ownership of its text, so it is given a copy and c.text stays usable for the
    // comparison below.
    auto got = ParseConfigTree(c.ext, std::make_unique<std::string>(c.text));
    ASSERT_EQ(got.ok(), want.ok());
    if (!want.ok()) {
      EXPECT_EQ(got.error().message, want.error().message);
      continue;
    }
    EXPECT_EQ(yaml::InOrder(got->root().ToValue()), yaml::InOrder(*want));
    // Contents are compared, not addresses: a tree that copied its texts is expected to hold
    // something other than the input.
    EXPECT_EQ(got->text() == c.text, c.inPlace);
  }
}

TEST(ParseConfig, DeepInputIsRefusedNotOverflowed) {
  struct Case {
    std::string ext, text, message;
  };
  // The YAML text never closes its brackets, yet the depth error must come, so the limit has to
  // act on the way down, before the end of input.
  const Case cases[] = {
      {"json", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", "json: exceeded max depth of 1000"},
      {"yaml", "a: " + std::string(100000, '['), "yaml: exceeded max depth of 1000"},
      {"properties", [] {
         std::string k = "a";
         for (int i = 0; i < 5000; ++i) k += ".a";
         return k + "=1\n";
       }(),
       "properties: line 1: key nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    auto r = ParseConfig(c.ext, c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, c.message);
  }
  auto hcl = ParseConfig("hcl", "a = " + std::string(5000, '['));
  ASSERT_FALSE(hcl.ok());
  // The brackets start at column 5, so column 1004 is the 1000th of them.
  EXPECT_EQ(hcl.error().message, "hcl: At 1:1004: nesting too deep");
}

}  // namespace
}  // namespace quorvel::platform::config
