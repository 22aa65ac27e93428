// Keys are found in maps of every size the same way: the first entry of an
// equal key, whatever was done to the map before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/yaml/value.h"

namespace quorvel::platform::yaml {
namespace {

// The value found under each key, "" when none.
std::vector<std::string> Found(const Map& m, const std::vector<Value>& keys) {
  std::vector<std::string> out;
  for (const Value& k : keys) {
    const Value* v = m.Find(k);
    out.push_back(v == nullptr ? "" : v->AsString());
  }
  return out;
}

TEST(YamlMap, FindGivesTheFirstEqualKeyAtEverySize) {
  struct Case {
    const char* name;
    void (*change)(Map& m);
    std::vector<Value> keys;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"set replaces in place", [](Map& m) { m.Set("k1", "new"); }, {"k1", "k2"}, {"new", "v2"}},
      {"appended twice, the first counts",
       [](Map& m) {
         m.Append("dup", "first");
         m.Append("dup", "second");
         m.Set("dup", "set");
       },
       {"dup"}, {"set"}},
      {"erased", [](Map& m) { (void)m.Erase("k1"); }, {"k1", "k2"}, {"", "v2"}},
      {"a key changed in place",
       [](Map& m) { m.entries()[1].first = Value("renamed"); },
       {"k1", "renamed"}, {"", "v1"}},
      {"numbers and texts are different keys",
       [](Map& m) {
         m.Set(Value(7), "seven");
         m.Set("7", "text seven");
       },
       {Value(7), "7", Value(8)}, {"seven", "text seven", ""}},
      {"copied", [](Map& m) { m = Map(m); }, {"k0", "k1"}, {"v0", "v1"}},
  };
  for (size_t size : {size_t{3}, size_t{40}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size) + " entries");
      Map m = Map::Record();
      for (size_t i = 0; i < size; ++i) m.Set("k" + std::to_string(i), "v" + std::to_string(i));
      // A search before the change, so that a map that keeps an index has one.
      ASSERT_NE(m.Find("k2"), nullptr);
      c.change(m);
      EXPECT_EQ(Found(m, c.keys), c.want);
      // Setting a present key keeps its place and the number of entries.
      const size_t before = m.size();
      m.Set("k2", "again");
      EXPECT_EQ(m.size(), before);
      EXPECT_EQ(Found(m, {"k2"}), std::vector<std::string>{"again"});
    }
  }
}

}  // namespace
}  // namespace quorvel::platform::yaml
