// Option values reach design files as YAML scalars: whatever the text, the
// file keeps its keys and reads back with the very text given.
#include <gtest/gtest.h>

#include <filesystem>

#include "codegen/naming.h"
#include "maubrey/codegen/generate.h"
#include "maubrey/support/package_dir.h"
#include "maubrey/support/start_up.h"
#include "platform/yaml/parse.h"

namespace quorvel::maubrey {
namespace {

namespace yaml = platform::yaml;
using quorvel::codegen::Options;
using namespace quorvel::maubrey::testing;
using Strings = std::vector<std::string>;

// Values that must come back exactly as given, one per design-file field.
const std::string kTricky[] = {
    "a: b",        "x #comment", "yes",   "1.0",     "null",   "~",           "- item",
    "line\nextra: 1", "  indented", "{flow: map}", "[1, 2]", "'single'", "\"double\"", "&anchor",
    "*alias",      "!!int 3",    "|",     "key:",    "0x10",   "2006-01-02", "\\back\\",
    "tab\tin",     "用户: 名称", "#",     "%TAG",    "@at",    "`tick",       "a\r\nb",
    // Longer than a plain mapping key may be.
    std::string(1100, 'k'), std::string(400, 'k') + "用户: 名称" + std::string(700, 'k'),
};

// Looks up a key without ever failing: a missing key, or a value that is not a map, gives one
// shared null value. Calls can therefore be nested, and a wrong shape shows up as a failed
// comparison. The result refers into v, so v must outlive it.
const yaml::Value& At(const yaml::Value& v, std::string_view key) {
  static const yaml::Value missing;
  if (!v.IsMap()) return missing;
  const yaml::Value* found = v.AsMap().Find(key);
  return found ? *found : missing;
}

// Keeps the order of the file, and the tests compare that order too. A key that was read as a
// number, boolean or null turns into a marker that no expected list contains.
Strings Keys(const yaml::Value& v) {
  Strings keys;
  if (!v.IsMap()) return keys;
  for (const auto& [k, _] : v.AsMap().entries()) keys.push_back(k.IsString() ? k.AsString() : "<not text>");
  return keys;
}

// A value that came back as another type must not pass by being turned into text again. An
// unquoted 1.0 read as a number gives the marker and fails the comparison.
std::string Text(const yaml::Value& v) { return v.IsString() ? v.AsString() : "<not text>"; }

// Fixture that writes a design file and parses it again. The package is shared by all values
// within a test, so names must differ from one value to the next.
class YamlSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartUpOnce();
    pkg_ = NewScratchDir() + "/demo";
  }

  // Runs the driver, parses the first file it lists and returns that file's metadata. This suits
  // the words that write a single file here; the service word writes several and is handled
  // separately in the test. The check on the top-level keys catches text that broke out of its
  // field and added a key of its own.
  yaml::Value ReadBack(const std::string& word, const Options& options) {
    auto r = codegen::Generate(pkg_, word, options);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    // With nothing to read, the null value makes the caller's key checks fail in place of a crash
    // on front().
    if (!r.ok() || r->empty()) return {};
    auto parsed = yaml::Parse(ReadFile(r->front()));
    EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().message) << "\n" << ReadFile(r->front());
    EXPECT_EQ(Keys(*parsed), (Strings{"version", "kind", "metadata"}));
    // Returned as a copy, because At refers into parsed, which ends with this function.
    return parsed.ok() ? At(*parsed, "metadata") : yaml::Value();
  }

  std::string pkg_;
};

TEST_F(YamlSafetyTest, EveryFieldReadsBackAsGiven) {
  int n = 0;
  for (const auto& v : kTricky) {
    SCOPED_TRACE(v);
    // Existing files are never overwritten, so each value needs new names: n0, n1 and so on. They
    // are plain because they name files and folders, where many of the tricky values would be
    // refused.
    const std::string id = "n" + std::to_string(n++);

    // Every project is written to the one project file.
    std::filesystem::remove(pkg_ + "/project.yaml");
    yaml::Value project = ReadBack("project", {{"projectName", id},
                                               {"projectDescription", v},
                                               {"repositoryPath", v},
                                               {"contactName", v},
                                               {"contactEmail", v}});
    EXPECT_EQ(Keys(project), (Strings{"name", "description", "version", "repository", "contact"}));
    EXPECT_EQ(Text(At(project, "description")), v);
    EXPECT_EQ(Text(At(project, "repository")), v);
    EXPECT_EQ(Keys(At(project, "contact")), (Strings{"name", "email"}));
    EXPECT_EQ(Text(At(At(project, "contact"), "name")), v);
    EXPECT_EQ(Text(At(At(project, "contact"), "email")), v);

    yaml::Value attr = ReadBack("attribute", {{"attributeName", id},
                                              {"attributeDescription", v},
                                              {"attributeTypeKey", v},
                                              {"attributeTypeValue", v}});
    EXPECT_EQ(Keys(attr), (Strings{"name", "description", "type"}));
    EXPECT_EQ(Text(At(attr, "description")), v);
    // The text serves as a mapping key here, not only as a value. The entries of 1100 characters
    // and more are too long for an ordinary key and go through the explicit "? " form.
    EXPECT_EQ(Keys(At(attr, "type")), Strings{v});
    EXPECT_EQ(Text(At(At(attr, "type"), v)), v);

    yaml::Value schema = ReadBack("schema", {{"schemaName", id},
                                             {"schemaDescription", v},
                                             {"attributeRefs", Strings{v}},
                                             {"attributeNames", Strings{v}}});
    EXPECT_EQ(Keys(schema), (Strings{"name", "description", "attributes"}));
    EXPECT_EQ(Text(At(schema, "description")), v);
    const yaml::Value& items = At(schema, "attributes");
    ASSERT_TRUE(items.IsList());
    // One ref and one name make two entries, with the ref first. The two kinds have different
    // keys, as the checks below show.
    ASSERT_EQ(items.AsList().size(), 2u);
    EXPECT_EQ(Keys(items.AsList()[0]), (Strings{"ref", "required"}));
    EXPECT_EQ(Text(At(items.AsList()[0], "ref")), v);
    EXPECT_EQ(Keys(items.AsList()[1]), (Strings{"name", "description", "type"}));
    EXPECT_EQ(Text(At(items.AsList()[1], "name")), v);

    // The service name names a folder, so it stays ordinary here; the
    // description, the method description and the lists carry the text.
    auto r = codegen::Generate(pkg_, "service", {{"serviceName", id},
                                                 {"serviceDescription", v},
                                                 {"methodName", std::string("CURD")},
                                                 {"methodDescription", v},
                                                 {"payloadAttributeRefs", Strings{v}},
                                                 {"resultAttributeNames", Strings{v}}});
    ASSERT_TRUE(r.ok());
    // Five base methods plus the service file.
    ASSERT_EQ(r->size(), 6u);
    for (const auto& path : *r) {
      SCOPED_TRACE(path);
      auto parsed = yaml::Parse(ReadFile(path));
      ASSERT_TRUE(parsed.ok()) << parsed.error().message;
      const yaml::Value& meta = At(*parsed, "metadata");
      // The service file has neither payload nor result, so it gets its own checks and skips those
      // for methods.
      if (path.ends_with("/service.yaml")) {
        EXPECT_EQ(Keys(meta), (Strings{"name", "description"}));
        EXPECT_EQ(Text(At(meta, "description")), v);
        continue;
      }
      EXPECT_EQ(Keys(meta), (Strings{"name", "type", "description", "payload", "result"}));
      // Searched for and not compared whole, because the base methods put words of their own
      // around the given description.
      EXPECT_NE(Text(At(meta, "description")).find(v), std::string::npos);
      ASSERT_TRUE(At(meta, "result").IsList());
      const auto& result = At(meta, "result").AsList();
      ASSERT_GE(result.size(), 2u);
      // One more entry follows the given name in each result, so the name is last but one.
      // Counting from the end keeps this independent of any refs that come before it.
      EXPECT_EQ(Text(At(result[result.size() - 2], "name")), v);
    }

    // Here the service name may be any text: for an api it only goes into the file's content,
    // while apiName names the file.
    yaml::Value api = ReadBack("api", {{"apiType", std::string("http")},
                                       {"apiName", id},
                                       {"serviceName", v},
                                       {"isBaseCurd", true}});
    EXPECT_EQ(Keys(api), (Strings{"service", "path", "endpoints"}));
    EXPECT_EQ(Text(At(api, "service")), v);
    ASSERT_TRUE(At(api, "endpoints").IsList());
    // One endpoint for each base method.
    EXPECT_EQ(At(api, "endpoints").AsList().size(), 5u);
  }
}

TEST_F(YamlSafetyTest, CurdDescriptionsAndIdReferenceAreWholeScalars) {
  // "yes" is a fine folder name but a boolean to many YAML readers, and ": x" is harmful only once
  // something stands before it. Together they show whether quoting looks at the finished scalar or
  // just at the parts.
  auto r = codegen::Generate(pkg_, "service", {{"serviceName", std::string("yes")},
                                               {"methodName", std::string("CURD")},
                                               {"methodDescription", std::string(": x")}});
  ASSERT_TRUE(r.ok());
  const std::string text = ReadFile(pkg_ + "/services/yes/methods/getYes.yaml");
  // The fixed word and ": x" join to a text with a colon and a blank inside, so the quotes must
  // enclose all of it.
  EXPECT_NE(text.find("  description: \"返回: x\"\n"), std::string::npos) << text;
  // With "Id" appended the text is no longer a boolean word and stays plain, while the bare
  // service name below needs quotes both as a name and as a schema.
  EXPECT_NE(text.find("  - ref: yesId\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  - name: \"yes\"\n    type: \n      schema: \"yes\"\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace quorvel::maubrey
