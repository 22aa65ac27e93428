// Values write byte for byte as the reference writer writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/yaml/emit.h"
#include "platform/yaml/oracle.h"
#include "platform/yaml/parse.h"
#include "support/oracles.h"

namespace quorvel::platform::yaml {
namespace {

using nlohmann::json;

// The reference program's form of a value: maps sort, records keep order.
json Tagged(const Value& v) {
  // Each value becomes an object with its kind under "t" and its content under "v", "e" or "p",
  // built by recursion. Integers travel as decimal text, so 18446744073709551615 reaches the
  // reference program digit for digit.
  switch (v.kind()) {
    case Value::Kind::Null: return {{"t", "null"}};
    case Value::Kind::Bool: return {{"t", "bool"}, {"v", v.AsBool() ? "true" : "false"}};
    case Value::Kind::Int: return {{"t", "int"}, {"v", std::to_string(v.AsInt())}};
    case Value::Kind::Uint: return {{"t", "uint"}, {"v", std::to_string(v.AsUint())}};
    case Value::Kind::Float: {
      double f = v.AsFloat();
      // JSON has no number for NaN or the infinities, so they go by name. They are sorted out
      // first, which leaves FormatFloatG only finite values.
      std::string s = std::isnan(f) ? "nan" : std::isinf(f) ? (f > 0 ? "inf" : "-inf") : FormatFloatG(f);
      return {{"t", "float"}, {"v", s}};
    }
    case Value::Kind::String: {
      // The bytes go as hex because a JSON string must hold valid UTF-8 and some cases do not:
      // "\xff\xfe" becomes "fffe". Reading them as unsigned char keeps the shifted index within 0
      // to 15.
      std::string hex;
      for (unsigned char c : v.AsString()) {
        static const char* kDigits = "0123456789abcdef";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
      }
      return {{"t", "strhex"}, {"v", hex}};
    }
    case Value::Kind::List: {
      // Starting from an explicit array makes an empty list arrive as [] and not as null; the map
      // branch below does the same.
      json e = json::array();
      for (const Value& x : v.AsList()) e.push_back(Tagged(x));
      return {{"t", "list"}, {"e", e}};
    }
    case Value::Kind::Map: {
      json p = json::array();
      // Entries go as [key, value] pairs and not as a JSON object, since a key may be a number, a
      // bool or null, and the order of the entries has to survive.
      for (const auto& [k, x] : v.AsMap().entries()) p.push_back(json::array({Tagged(k), Tagged(x)}));
      return {{"t", v.AsMap().order() == Map::Order::Natural ? "map" : "rec"}, {"p", p}};
    }
    // Cases() builds no such value. If one were added, it would be sent as a bare JSON null with
    // no "t".
    case Value::Kind::Marshaler: break;
  }
  return {};
}

// Entries are appended in the order written. The order argument also decides the tag: Natural goes
// out as "map", Insertion as "rec".
Map M(std::initializer_list<std::pair<Value, Value>> entries, Map::Order order = Map::Order::Natural) {
  Map m(order);
  for (const auto& [k, v] : entries) m.Append(k, v);
  return m;
}

// Each element is one whole document. The matching test pairs results with cases by position, so a
// new case may go anywhere in the list.
std::vector<Value> Cases() {
  std::vector<Value> out;
  // Texts that would read back as something else, or cannot stand plain.
  const char* ambiguous[] = {"yes", "0x1F", "1:30", "2.0", "", "null", "~", "1e3", "0o17", "-.inf", "<<",
                             "2001-12-14", "y", "n", "Off", "-", "- a", ": x", "#x", "a #b", "a: b", "a:b",
                             " lead", "trail ", "@at", "`tick", "!bang", "%pct", "&amp", "*star", "?q", "[x",
                             "{x", "x,y", "'q", "\"dq", "tab\tx", "\x01ctl", "é", "---", "...", "123abc",
                             "0777", "1_000", "+1", ".5", "0b2", "08", "1e400", "190:20:30", "a\\b", "x]"};
  {
    Map m(Map::Order::Insertion);
    int i = 0;
    for (const char* s : ambiguous) m.Append(Value("k" + std::to_string(i++)), Value(s));
    out.push_back(Value(std::move(m)));
  }
  // Long text folds at 80, also when indented; text without blanks cannot.
  std::string words;
  // Ten words take 6 characters with their blank and twenty take 7, so with "end" the text has 60
  // + 140 + 3 = 203 characters and must fold more than once. The closing word keeps a blank from
  // ending it.
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  words += "end";
  std::string chinese;
  // This gives 120 characters in 360 bytes without a single blank.
  for (int i = 0; i < 60; ++i) chinese += "中文";
  out.push_back(Value(M({{"long", words},
                         {"nested", Value(M({{"deeper", Value(M({{"long", words}}))}}))},
                         {"unbroken", std::string(200, 'x')},
                         {"chinese", chinese},
                         {"mixed", "说明 " + words}})));
  // Nested lists of maps, lists of lists, empty collections.
  out.push_back(Value(M({{"items", Value(List{Value(M({{"name", "a"}, {"tags", Value(List{"x", "y"})}})),
                                              Value(M({{"name", "b"}, {"tags", Value(List{})}})),
                                              Value(List{Value(1), Value(List{Value(2), Value(3)})})})},
                         {"empty", Value(M({}))},
                         {"none", Value()}})));
  // Natural key order.
  {
    // The keys are listed out of order and all hold the same value, so only the sorting of the
    // keys can make the output differ.
    Map m;
    for (const char* k : {"a10", "a9", "B", "a", "_x", "1", "10", "2", "a01", "a1", "ab", "Z", "é", "中", "a-b",
                          "a_b", "x200", "x0200", "x020", "200", "404"})
      m.Append(Value(k), Value(true));
    out.push_back(Value(std::move(m)));
  }
  // Keys of several kinds.
  out.push_back(Value(M({{Value(2), "two"}, {Value("a"), "a"}, {Value(true), "t"}, {Value(1.5), "f"},
                         {Value(), "null"}, {Value(-1), "neg"}})));
  // Multi-line texts.
  out.push_back(Value(M({{"two", "line1\nline2"}, {"trailing", "one\n"}, {"keep", "keep\n\n"},
                         {"lead", " leading\nx"}, {"space", "trailing space \nx"}, {"list", Value(List{"a\nb"})}})));
  // Numbers and other scalars.
  out.push_back(Value(M({{"int", 42}, {"neg", -7}, {"big", Value::Unsigned(18446744073709551615ull)},
                         {"f1", 1.5}, {"f2", 2.0}, {"f3", 1e6}, {"f4", 1e-5}, {"f5", 123456.0},
                         {"inf", std::numeric_limits<double>::infinity()},
                         {"ninf", -std::numeric_limits<double>::infinity()},
                         {"nan", std::numeric_limits<double>::quiet_NaN()}, {"t", true}, {"f", false},
                         {"n", Value()}})));
  // A record keeps its field order.
  out.push_back(Value(M({{"zeta", 1}, {"alpha", Value(M({{"b", 1}, {"a", 2}}, Map::Order::Insertion))},
                         {"mid", Value(List{Value(M({{"y", 1}, {"x", 2}}, Map::Order::Insertion))})}},
                        Map::Order::Insertion)));
  // Texts beyond ASCII that a document repeats, in every style they can
  // take, more of them than a writer remembers at once: each is written
  // for itself whenever it comes again.
  {
    Map m(Map::Order::Insertion);
    const char* shapes[] = {"说明%d", " 说明%d", "说明%d ", "说明\n%d", "说明: %d", "#说明%d", "é%d\n", "- 中%d"};
    int k = 0;
    // The 8 shapes times 48 numbers give 384 different texts. The first round writes each once,
    // the second twice in a row, so a text comes again both after at least 383 others and right
    // after itself. That makes 1152 entries, k0 to k1151.
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 48; ++i) {
        for (const char* shape : shapes) {
          char text[64];
          std::snprintf(text, sizeof text, shape, i);
          m.Append(Value("k" + std::to_string(k++)), Value(std::string(text)));
          if (round == 1) m.Append(Value("k" + std::to_string(k++)), Value(std::string(text)));
        }
      }
    }
    // A text that is not UTF-8 is written as binary each time it comes.
    for (int i = 0; i < 2; ++i) m.Append(Value("bin" + std::to_string(i)), Value(std::string("\xff说明")));
    out.push_back(Value(std::move(m)));
  }
  // A key too long for a simple key; a text that is not UTF-8.
  out.push_back(Value(M({{std::string(130, 'k'), "v"}, {"bin", std::string("\xff\xfe")}})));
  // In base64 these 60 bytes take 80 characters, more than fit on one 70-character line of binary
  // text.
  out.push_back(Value(M({{"bin", std::string(60, '\x80')}})));
  // Top-level scalars and lists.
  out.push_back(Value("top"));
  out.push_back(Value(List{"a", Value(List{"b"})}));
  out.push_back(Value(M({})));
  return out;
}

// All cases go to the reference program in one run, and its answers come back in the same order,
// so want[i] belongs to cases[i].
TEST(YamlWrite, MatchesReference) {
  QUORVEL_NEED_ORACLE(oracle, ::quorvel::testing::BuiltOracle("yaml"));
  auto cases = Cases();
  json tagged = json::array();
  for (const auto& c : cases) tagged.push_back(Tagged(c));
  auto want = testing::RunOracle("write", tagged);
  // This has to stop the test: with fewer answers than cases, the loop would index past the end of
  // want.
  ASSERT_EQ(want.size(), cases.size()) << "oracle failed";
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(want[i]);
    auto got = Marshal(cases[i]);
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(*got, want[i]);
  }
}

TEST(YamlWrite, TextsReadBackAsTexts) {
  // Whatever the writer chose for a text, reading it gives the text again.
  for (const char* s : {"yes", "0x1F", "1:30", "", "~", "- a", "a: b", " lead", "line\nbreak\n", "é", "\t"}) {
    SCOPED_TRACE(s);
    Map m;
    m.Append(Value("k"), Value(s));
    auto text = Marshal(Value(std::move(m)));
    ASSERT_TRUE(text.ok());
    auto back = Parse(*text);
    ASSERT_TRUE(back.ok()) << back.error().message;
    // The map was moved into Marshal, so the expected value is built afresh from the same text.
    EXPECT_EQ(Dump(*back), Dump(Value(M({{"k", s}}))));
  }
}

class Replaced : public Marshaler {
 public:
  explicit Replaced(bool fail) : fail_(fail) {}
  base::Result<Value> MarshalYAML() const override {
    if (fail_) return base::Error{"no form"};
    // The map has natural order although b is written first, so the output must show a before b
    // even inside a record that keeps insertion order.
    return Value(M({{"b", 1}, {"a", 2}}));
  }

 private:
  bool fail_;
};

TEST(YamlWrite, MarshalerSuppliesItsValue) {
  Map m(Map::Order::Insertion);
  m.Append(Value("rec"), Value(std::make_shared<Replaced>(false)));
  auto text = Marshal(Value(m));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "rec:\n  a: 2\n  b: 1\n");

  Map bad(Map::Order::Insertion);
  // The failing value sits in a list inside a record, so its error has to pass up through both
  // levels and reach the caller with its message unchanged.
  bad.Append(Value("rec"), Value(List{Value(std::make_shared<Replaced>(true))}));
  auto failed = Marshal(Value(bad));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "no form");
}

TEST(YamlWrite, FieldOmitsEmptyValues) {
  struct Case {
    // The value is offered to a record twice, once with the omit flag and once without; omitted
    // tells whether the flagged field must be missing.
    Value value;
    bool omitted;
  };
  // Emptiness depends on more than size. A record whose only field is "" counts as empty, while a
  // natural-order map with the same entry does not, and neither does a list holding one null.
  Case cases[] = {
      {Value(""), true}, {Value(0), true}, {Value(false), true}, {Value(), true}, {Value(0.0), true},
      {Value(List{}), true}, {Value(Map()), true}, {Value(Map::Record()), true},
      {Value(M({{"a", ""}}, Map::Order::Insertion)), true}, {Value(M({{"a", ""}})), false},
      {Value("x"), false}, {Value(List{Value()}), false}, {Value(true), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Dump(c.value));
    Map r = Map::Record();
    r.Field("f", c.value, true);
    // Without the flag the field must be present even for an empty value, which shows that the
    // flag causes the omission and not the value alone.
    r.Field("always", c.value, false);
    EXPECT_EQ(r.Find("f") == nullptr, c.omitted);
    EXPECT_NE(r.Find("always"), nullptr);
  }
}

}  // namespace
}  // namespace quorvel::platform::yaml

namespace quorvel::platform::yaml {
namespace {

// Keys that compare in a cycle have no true sorted order, so a plain sort could give a result that
// depends on the order in which they were added. The written text must not show that.
TEST(YamlWrite, KeyOrderDoesNotDependOnFilling) {
  // These keys compare in a cycle ("7 a" < "000800me" < "0E" < "7 a").
  std::vector<std::string> keys = {"7 a", "000800me", "0E", "b", "10"};
  std::string first;
  do {
    Map m;
    for (const auto& k : keys) m.Set(Value(k), Value(1));
    auto text = Marshal(Value(std::move(m)));
    ASSERT_TRUE(text.ok());
    // The first arrangement sets the text that later ones must equal. An empty string can mark
    // "not set yet" because a map with five entries never writes as empty text.
    if (first.empty()) first = *text;
    EXPECT_EQ(*text, first);
  } while (std::next_permutation(keys.begin(), keys.end()));
}

}  // namespace
}  // namespace quorvel::platform::yaml
