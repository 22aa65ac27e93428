// Decoding subtrees into records with weak typing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/config/decode.h"
#include "platform/config/reader.h"

namespace quorvel::platform::config {
namespace {

// Checks how Decode fills plain records from a parsed YAML subtree, converting scalars to the
// field's type and gathering errors into one message. ProjectFields ties key names to addresses
// inside a Project, so the record must outlive the decoding. Metadata supplies the subtree under
// the metadata key, or a default value when that key is absent.
struct Contact {
  std::string name, email;
};
struct Project {
  std::string name, version;
  bool flag = false;
  int64_t count = 0;
  std::unique_ptr<Contact> contact;
};

std::vector<Field> ProjectFields(Project& p) {
  return {
      Field::Text("name", &p.name),
      Field::Text("version", &p.version),
      Field::Bool("flag", &p.flag),
      Field::Int("count", &p.count),
      Field::Record("contact",
                    [&p] {
                      // The contact is created only when this function is called, and it must
                      // exist before the addresses of its members are taken. Without a contact in
                      // the text the pointer stays null.
                      p.contact = std::make_unique<Contact>();
                      return std::vector<Field>{Field::Text("name", &p.contact->name),
                                                Field::Text("email", &p.contact->email)};
                    }),
  };
}

yaml::Value Metadata(const std::string& yamlText) {
  auto v = ParseConfig("yaml", yamlText);
  EXPECT_TRUE(v.ok()) << v.error().message;
  const yaml::Value* m = v->AsMap().Find("metadata");
  return m ? *m : yaml::Value();
}

TEST(Decode, WeakTyping) {
  yaml::Value v = Metadata(
      "metadata:\n  Name: 12\n  version: 1.0\n  flag: 'true'\n  count: '0x10'\n  contact: {NAME: me, email: yes}\n"
      "  unknown: 1\n");
  Project p;
  auto s = Decode(&v, ProjectFields(p));
  ASSERT_TRUE(s.ok()) << s.error().message;
  // Keys match regardless of case, as Name and NAME show. The number 1.0 becomes the text 1, the
  // quoted 0x10 is read with its base prefix as 16, and a bare yes is a boolean whose text is 1.
  EXPECT_EQ(p.name, "12");
  EXPECT_EQ(p.version, "1");
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, 16);
  ASSERT_NE(p.contact, nullptr);
  EXPECT_EQ(p.contact->name, "me");
  EXPECT_EQ(p.contact->email, "1");
}

TEST(Decode, AbsentAndNullLeaveFields) {
  yaml::Value v = Metadata("metadata:\n  name: ~\n");
  Project p;
  p.name = "kept";
  ASSERT_TRUE(Decode(&v, ProjectFields(p)).ok());
  EXPECT_EQ(p.name, "kept");
  EXPECT_EQ(p.contact, nullptr);
  ASSERT_TRUE(Decode(nullptr, ProjectFields(p)).ok());
}

TEST(Decode, Errors) {
  struct Case {
    std::string yaml, message;
  };
  // Errors do not stop at the first: a list for name and maybe for flag give a count of 2. Nested
  // fields are named by a dotted path, as in contact.name. If the subtree itself is no map, the
  // message comes without the counting header.
  const Case cases[] = {
      {"metadata:\n  contact: text\n", "1 error(s) decoding:\n\n* 'contact' expected a map, got 'string'"},
      {"metadata:\n  name: [a, b]\n  flag: maybe\n",
       "2 error(s) decoding:\n\n* 'name' expected type 'string', got unconvertible type '[]interface {}', value: "
       "'[a b]'\n* cannot parse 'flag' as bool: strconv.ParseBool: parsing \"maybe\": invalid syntax"},
      {"metadata:\n  contact: {name: {a: 1}}\n",
       "1 error(s) decoding:\n\n* 'contact.name' expected type 'string', got unconvertible type "
       "'map[string]interface {}', value: 'map[a:1]'"},
      {"metadata: text\n", "'' expected a map, got 'string'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaml);
    yaml::Value v = Metadata(c.yaml);
    Project p;
    auto s = Decode(&v, ProjectFields(p));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message, c.message);
  }
}

}  // namespace
}  // namespace quorvel::platform::config
