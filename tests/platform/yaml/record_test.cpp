// Records with left-out fields and a replacement hook write as the
// reference writer writes the equivalent Go structs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/yaml/emit.h"
#include "platform/yaml/oracle.h"
#include "platform/yaml/parse.h"
#include "support/oracles.h"

namespace quorvel::platform::yaml {
namespace {

// Checks that records with optional fields and a marshalling hook give the same YAML as a
// reference program. Fields lays out an Info as a record, InfoRecord adds the extensions when it
// is marshalled, and ToJson describes the same Info to the reference. A new field therefore has to
// go into both Fields and ToJson. Results are matched to cases by index.
struct Contact {
  std::string name, email;
};

struct Info {
  std::string title, description;
  std::shared_ptr<Contact> contact;
  std::string version;
  std::vector<std::string> tags;
  int count = 0;
  bool required = false;
  std::vector<std::pair<std::string, Value>> extensions;
};

// The last argument of Field says whether an empty value is left out, so a default Info still
// writes title, version and required.
Value Fields(const Info& i) {
  Map r = Map::Record();
  r.Field("title", i.title, false);
  r.Field("description", i.description, true);
  if (i.contact) {
    Map c = Map::Record();
    c.Field("name", i.contact->name, false);
    c.Field("email", i.contact->email, true);
    // A reference is left out only when absent, however empty its record.
    r.Field("contact", Value(std::move(c)), false);
  }
  r.Field("version", i.version, false);
  List tags(i.tags.begin(), i.tags.end());
  r.Field("tags", Value(std::move(tags)), true);
  r.Field("count", i.count, true);
  r.Field("required", i.required, false);
  return Value(std::move(r));
}

// Field order without extensions; with them, the fields read back from
// their YAML form with the extension keys set in, in natural order.
class InfoRecord : public Marshaler {
 public:
  explicit InfoRecord(Info i) : info_(std::move(i)) {}
  base::Result<Value> MarshalYAML() const override {
    Value twin = Fields(info_);
    if (info_.extensions.empty()) return twin;
    // Going through text turns the record into an ordinary parsed map before the extensions are
    // set.
    auto text = Marshal(twin);
    if (!text.ok()) return text.error();
    auto back = Parse(*text);
    if (!back.ok()) return back.error();
    // Set replaces an equal key, so an extension named title overrides the field, as the last case
    // checks.
    for (const auto& [k, v] : info_.extensions) back->AsMap().Set(Value(k), v);
    return back;
  }

 private:
  Info info_;
};

nlohmann::json ToJson(const Info& i) {
  nlohmann::json j = {{"title", i.title}, {"description", i.description}, {"version", i.version},
                      {"tags", i.tags},   {"count", i.count},             {"required", i.required}};
  // The key is sent only when a contact exists, which lets the reference tell an absent contact
  // from one with empty fields.
  if (i.contact) j["contact"] = {{"name", i.contact->name}, {"email", i.contact->email}};
  nlohmann::json ext = nlohmann::json::object();
  for (const auto& [k, v] : i.extensions) ext[k] = v.AsString();
  j["extensions"] = ext;
  return j;
}

TEST(YamlRecord, MatchesReference) {
  QUORVEL_NEED_ORACLE(oracle, ::quorvel::testing::BuiltOracle("yaml"));
  std::vector<Info> cases(4);
  cases[1].title = "API";
  cases[1].description = "说明";
  cases[1].contact = std::make_shared<Contact>(Contact{"", ""});
  cases[1].version = "1.0";
  // "yes" is a text that could be read as a bool, so it tests quoting inside a list.
  cases[1].tags = {"a", "yes"};
  cases[1].count = 3;
  cases[1].required = true;
  cases[2] = cases[1];
  cases[2].extensions = {{"x-logo", Value("logo.png")}};
  cases[3].extensions = {{"x-b", Value("2")}, {"title", Value("replaced")}};
  nlohmann::json in = nlohmann::json::array();
  for (const auto& c : cases) in.push_back(ToJson(c));
  auto want = testing::RunOracle("struct", in);
  // RunOracle can return an empty list on failure, so the sizes must agree before want is indexed.
  ASSERT_EQ(want.size(), cases.size()) << "oracle failed";
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(want[i]);
    auto rec = std::make_shared<InfoRecord>(cases[i]);
    Map top;
    top.Set(Value("info"), Value(std::shared_ptr<const Marshaler>(rec)));
    // The same record is written again as a list item, which covers its layout after a dash as
    // well as under a key.
    top.Set(Value("list"), Value(List{Value(std::shared_ptr<const Marshaler>(rec))}));
    auto got = Marshal(Value(std::move(top)));
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(*got, want[i]);
  }
}

}  // namespace
}  // namespace quorvel::platform::yaml
