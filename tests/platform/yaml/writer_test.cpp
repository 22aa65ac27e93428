// The writer writes every value byte for byte as libyaml's emitter writes it
// when driven with the same events (libyaml_writer.h): a table of texts and
// shapes that take each of the emitter's rules to its edge, then a corpus of
// values generated from pieces of such texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/yaml/emit.h"
#include "platform/yaml/libyaml_writer.h"
#include "platform/yaml/parse.h"

namespace quorvel::platform::yaml {
namespace {

Map M(std::initializer_list<std::pair<Value, Value>> entries, Map::Order order = Map::Order::Natural) {
  Map m(order);
  for (const auto& [k, v] : entries) m.Append(k, v);
  return m;
}

Map R(std::initializer_list<std::pair<Value, Value>> entries) { return M(entries, Map::Order::Insertion); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void ExpectSame(const Value& v, const std::string& name) {
  SCOPED_TRACE(name);
  auto want = testing::LibyamlMarshal(v);
  auto got = Marshal(v);
  ASSERT_EQ(got.ok(), want.ok()) << (want.ok() ? got.error().message : want.error().message);
  if (!want.ok()) {
    EXPECT_EQ(got.error().message, want.error().message);
    return;
  }
  EXPECT_EQ(*got, *want) << "value: " << Dump(v);
}

// Texts for every style and every rule of the analysis: indicators at the
// start, inside and at the end; blanks and breaks in every arrangement;
// characters the emitter escapes or will not write plain; texts long enough
// to fold.
std::vector<std::string> TrickyTexts() {
  std::vector<std::string> out = {
      "", " ", "  ", "a", "yes", "No", "off", "~", "null", "NULL", "true", "0x1F", "0o17", "0b101", "1_000", "+1",
      "-1", ".5", "1.", "1e3", "1e400", "-.inf", ".NaN", "08", "0777", "190:20:30", "1:30", "2001-12-14",
      "2001-12-14 21:59:43.10", "2001-12-14T21:59:43.10-05:00", "<<", "=", "---", "...", "--- x", "... x", "----",
      "-", "- a", "-a", "--", ": x", ":x", "x:", "x: y", "x:y", "? x", "?x", "x?", "#x", "x #y", "x#y", "x #", ",x",
      "x,y", "[x", "x]", "{x", "x}", "&a", "*a", "!a", "|a", ">a", "'q", "q'", "it's", "\"dq", "x\"y", "%p", "@a",
      "`t", "x\\y", "\\", " lead", "trail ", " both ", "in  side", "tab\tx", "\t", "\x01", "\x7f", std::string(1, '\0'),
      "a\rb", "\r\n", "é", "中文", "说明 text", "\xc2\xa0", "a\xc2\xa0" "b", "\xc2\x85", "a\xc2\x85" "b",
      "\xe2\x80\xa8", "a\xe2\x80\xa8" "b", "a\xe2\x80\xa9", "\xe2\x80\xa8" "a", "a \xe2\x80\xa8" "b",
      "a\xe2\x80\xa8 b", "\xef\xbb\xbf" "bom", "x\xef\xbf\xbe", "\xef\xbf\xbd", "\xed\x9f\xbf", "\xee\x80\x80",
      "😀", "a😀b", "\xf0\x9f\x98\x80 smile", "\xff", "\xff\xfe", std::string(60, '\x80'), std::string(53, '\xc3'),
      "\n", "\n\n", "a\n", "a\n\n", "a\n\n\n", "\na", "\n\na", " a\nb", "a\nb", "a\n b", "a \nb", "a\n \nb",
      "a\n\nb", "line1\nline2\n", "x\ny ", "\xe2\x80\xa8\n", "a\xe2\x80\xa8\n", "é\n中", "tab\there\n",
      "\t\nx", "a\r\nb", "😀\nx",
  };
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  words += "end";
  out.push_back(words);
  out.push_back(words + "\n" + words);
  out.push_back(words + "\n\n" + words + "\n");
  out.push_back(Repeat("ab  ", 30));
  out.push_back(Repeat("ab   ", 30) + "x");
  out.push_back(Repeat("x ", 60));
  out.push_back(std::string(200, 'x'));
  out.push_back(std::string(79, 'x') + " " + std::string(10, 'y'));
  out.push_back(std::string(80, 'x') + " " + std::string(10, 'y'));
  out.push_back(std::string(81, 'x') + " " + std::string(10, 'y'));
  out.push_back(std::string(81, 'x') + "  " + std::string(10, 'y'));
  out.push_back(std::string(81, 'x') + " ");
  out.push_back(std::string(85, 'x') + " y");
  out.push_back(Repeat("中文", 60));
  out.push_back(Repeat("中文 ", 40));
  out.push_back("说明 " + words);
  out.push_back("- " + words);
  out.push_back("'" + words + "'");
  out.push_back(words + " #x " + words);
  out.push_back("\"" + words + "\t" + words);
  out.push_back("\"" + Repeat("ab ", 40) + " " + Repeat("cd  ", 20));
  out.push_back(Repeat("é ", 50) + "\x01");
  out.push_back(words + "\xe2\x80\xa8" + words);
  out.push_back(words + " \n" + words);
  out.push_back(std::string(128, 'k'));
  out.push_back(std::string(129, 'k'));
  out.push_back(std::string(120, 'k') + "\xff");
  out.push_back(std::string(93, 'b') + "\x80");
  // Quotes written twice take a text that seems to fit past the width.
  out.push_back(std::string(40, '\'') + " " + std::string(30, 'x') + " y");
  out.push_back("'" + Repeat("it's ", 14) + "end");
  return out;
}

class Replaced : public Marshaler {
 public:
  explicit Replaced(Value v) : v_(std::move(v)) {}
  base::Result<Value> MarshalYAML() const override { return v_; }

 private:
  Value v_;
};

Value Hook(Value v) { return Value(std::make_shared<Replaced>(std::move(v))); }

TEST(YamlWriter, TextsInEveryPlaceMatchLibyaml) {
  // Each text as a value of a record, a key, a list item at two depths, in
  // a map's list, as the key of a nested map and as the whole document.
  for (const std::string& t : TrickyTexts()) {
    SCOPED_TRACE(Dump(Value(t)));
    ExpectSame(Value(R({{"k", t}, {"after", 1}})), "record value");
    ExpectSame(Value(R({{t, "v"}, {"after", 1}})), "key");
    ExpectSame(Value(R({{t, Value(R({{"a", 1}}))}})), "key of a map");
    ExpectSame(Value(R({{t, Value(List{Value(1)})}})), "key of a list");
    ExpectSame(Value(List{t, Value(List{t, t}), Value(R({{"in", Value(List{t})}}))}), "list items");
    ExpectSame(Value(R({{"a", Value(R({{"b", Value(R({{"c", t}}))}}))}})), "deep value");
    ExpectSame(Value(t), "document");
    ExpectSame(Value(R({{"last", t}})), "last value");
    ExpectSame(Value(R({{"x", Value(List{t})}})), "last item");
  }
}

using testing::Handed;

Value Hand(std::vector<Handed::Item> items, bool declines = false) {
  return Value(std::make_shared<Handed>(std::move(items), declines));
}

TEST(YamlWriter, RecordsHandedOverMatchLibyaml) {
  using How = Handed::How;
  for (const std::string& t : TrickyTexts()) {
    SCOPED_TRACE(Dump(Value(t)));
    const Value inner = Hand({{"a", How::Text, Value(t), {}}, {t, How::Texts, Value(), {t, "x"}}});
    const Value record = Hand({{t, How::Text, Value(t), {}},
                               {"list", How::Values, Value(List{Value(t), inner, Value(List{})}), {}},
                               {"none", How::Texts, Value(), {}},
                               {"nested", How::Field, inner, {}},
                               {"empty", How::Field, Hand({}), {}},
                               {"map", How::Field, Value(R({{t, Value(List{t})}})), {}}});
    ExpectSame(record, "document");
    ExpectSame(Value(List{record, inner}), "list items");
    ExpectSame(Value(R({{"k", record}, {"m", Value(M({{t, inner}, {"b", Hand({}, true)}}))}})), "values");
    ExpectSame(Value(R({{"declined", Hand({{t, How::Text, Value(t), {}}}, true)}})), "declined");
  }
  ExpectSame(Hand({}), "empty document");
  Value deep = Hand({{"leaf", How::Text, Value("x"), {}}});
  for (int d = 0; d < 5002; ++d) deep = Hand({{"k", How::Field, deep, {}}});
  ExpectSame(deep, "too deep");
}

TEST(YamlWriter, ShapesMatchLibyaml) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Value value;
  };
  const Case cases[] = {
      {"empty map", Value(Map())},
      {"empty list", Value(List{})},
      {"null", Value()},
      {"scalars", Value(R({{"i", -7}, {"u", Value::Unsigned(18446744073709551615ull)}, {"f", 1.5}, {"e", 1e21},
                           {"small", 1e-7}, {"inf", inf}, {"ninf", -inf},
                           {"nan", std::numeric_limits<double>::quiet_NaN()}, {"t", true}, {"n", Value()}}))},
      {"empty collections everywhere",
       Value(R({{"m", Value(Map())}, {"l", Value(List{})},
                {"list", Value(List{Value(Map()), Value(List{}), Value(List{Value(List{})})})},
                {Value(List{}), 1}, {Value(Map()), Value(Map())}}))},
      {"lists of lists", Value(List{Value(List{Value(List{1, 2}), 3}), Value(List{Value(R({{"a", Value(List{1})}}))})})},
      {"maps in lists", Value(List{Value(R({{"a", 1}, {"b", Value(R({{"c", Value(List{Value(R({{"d", 1}}))})}}))}}))})},
      {"complex keys",
       Value(R({{Value(List{1, Value(List{2})}), "list key"},
                {Value(R({{"a", 1}, {"b", Value(List{1})}})), Value(R({{"v", 1}}))},
                {Value(R({{"a\nb", 1}})), Value(List{1})},
                {"multi\nline", Value(List{"x"})}}))},
      {"keys of every kind", Value(M({{Value(2), "two"}, {Value("a"), "a"}, {Value(true), "t"}, {Value(1.5), "f"},
                                      {Value(), "null"}, {Value(-1), "neg"}, {Value("10"), "ten"}, {Value("9"), 1}}))},
      {"natural order", Value(M({{"a10", 1}, {"a9", 1}, {"B", 1}, {"a", 1}, {"_x", 1}, {"200", 1}, {"404", 1}}))},
      {"literal last at the top", Value(R({{"a", 1}, {"keep", "keep\n\n"}}))},
      {"literal kept in a list", Value(List{"x\n\n"})},
      {"literal kept then more", Value(R({{"keep", "keep\n\n"}, {"b", 1}}))},
      {"literal with breaks only", Value(R({{"k", "\n\n\n"}}))},
      {"literal key then map", Value(R({{"a\nb", Value(R({{"c", "d\n"}}))}}))},
      {"hooked values", Value(R({{"h", Hook(Value(R({{"b", 1}, {"a", Value(List{Hook(Value("x\ny"))})}})))},
                                 {Hook(Value("key")), Hook(Hook(Value(List{1})))},
                                 {Hook(Value(List{1, 2})), 3}}))},
      {"hooked document", Hook(Value(M({{"z", 1}, {"a", 2}})))},
      {"binary keys and values", Value(R({{std::string("\xff"), std::string(80, '\xfe')},
                                          {std::string(100, '\xfd'), std::string("\x80")}}))},
  };
  for (const auto& c : cases) ExpectSame(c.value, c.name);
}

TEST(YamlWriter, DeepValuesMatchLibyaml) {
  // Indentation grows with depth and scalars fold at every depth; too deep a
  // value is refused the same way.
  std::string words;
  for (int i = 0; i < 12; ++i) words += "lorem ipsum ";
  for (int depth : {1, 5, 20, 39, 45}) {
    Value v(words + "\nsecond " + words);
    for (int d = 0; d < depth; ++d) {
      v = d % 3 == 0 ? Value(List{words, v}) : Value(R({{"k" + std::to_string(d), v}, {"w", words}}));
    }
    ExpectSame(v, "depth " + std::to_string(depth));
  }
  Value deep(1);
  for (int d = 0; d < 10005; ++d) {
    List l;
    l.push_back(std::move(deep));
    deep = Value(std::move(l));
  }
  ExpectSame(deep, "too deep");
}

TEST(YamlWriter, DepthBoundMatchesLibyaml) {
  // Each value below stands under lists nested so deep that its deepest
  // node comes to lie on either side of the bound: the writer refuses the
  // first value too deep, and only it, whichever way that node is reached.
  using How = Handed::How;
  struct Case {
    const char* name;
    Value inner;
  };
  const Case cases[] = {
      {"scalar", Value(1)},
      {"map entry", Value(M({{"k", 1}}))},
      {"list key", Value(M({{Value(List{1}), 1}}))},
      {"hooked key", Value(R({{Hook(Value("k")), 1}}))},
      {"hooked value", Hook(Hook(Value(1)))},
      {"record text", Hand({{"k", How::Text, Value("v"), {}}})},
      {"record field", Hand({{"k", How::Field, Value(1), {}}})},
      {"record texts", Hand({{"k", How::Texts, Value(), {"a"}}})},
      {"record without texts", Hand({{"k", How::Texts, Value(), {}}})},
      {"record values", Hand({{"k", How::Values, Value(List{1}), {}}})},
      {"record without values", Hand({{"k", How::Values, Value(List{}), {}}})},
      {"empty record", Hand({})},
  };
  for (const Case& c : cases) {
    bool written = false, refused = false;
    for (int lists = 9995; lists <= 10001; ++lists) {
      Value v = c.inner;
      for (int d = 0; d < lists; ++d) {
        List l;
        l.push_back(std::move(v));
        v = Value(std::move(l));
      }
      (testing::LibyamlMarshal(v).ok() ? written : refused) = true;
      ExpectSame(v, std::string(c.name) + " under " + std::to_string(lists) + " lists");
    }
    EXPECT_TRUE(written && refused) << c.name << ": the bound lies outside the depths tried";
  }
}

// A small deterministic generator: values of every kind, with texts made of
// pieces that exercise the analysis, at every depth and position.
class Generator {
 public:
  explicit Generator(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

  Value Make(int depth) {
    unsigned pick = Next() % (depth > 3 ? 6 : 10);
    switch (pick) {
      case 0: return Value();
      case 1: return Value(Next() % 2 == 0);
      case 2: return Value(static_cast<long long>(Next() % 2000) - 1000);
      case 3: return Value(static_cast<double>(static_cast<int64_t>(Next() % 100000) - 50000) / 64.0);
      case 4:
      case 5: return Value(Text());
      case 6:
      case 7: {
        List l;
        for (unsigned n = Next() % 4; n > 0; --n) l.push_back(Make(depth + 1));
        return Value(std::move(l));
      }
      default: {
        Map m(Next() % 2 == 0 ? Map::Order::Natural : Map::Order::Insertion);
        for (unsigned n = Next() % 5; n > 0; --n) {
          Value key = Next() % 6 == 0 ? Make(depth + 2) : Value(Text());
          m.Set(std::move(key), Make(depth + 1));
        }
        return Value(std::move(m));
      }
    }
  }

 private:
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

  std::string Text() {
    static const char* kPieces[] = {
        "a", "word", "longer-word", " ", " ", "  ", "\n", "\n\n", ":", ": ", "#", " #", "-", "- ", "?", "'",
        "\"", "\\", "\t", "é", "中文", "😀", "\xe2\x80\xa8", "\xc2\x85", "\xc2\xa0", "\xef\xbb\xbf", "\x01",
        "\r", "yes", "1", "0x", ".", "~", "---", "[", "{", ",", "!", "&", "*", "|", ">", "%", "@", "`", "<<",
        "lorem ipsum dolor sit amet consectetur", "\xff", "0",
    };
    std::string s;
    unsigned n = Next() % 12;
    if (Next() % 5 == 0) n += 30;
    for (; n > 0; --n) s += kPieces[Next() % (sizeof kPieces / sizeof kPieces[0])];
    return s;
  }

  uint64_t state_;
};

TEST(YamlWriter, GeneratedValuesMatchLibyaml) {
  for (uint64_t seed = 1; seed <= 10000; ++seed) {
    Generator g(seed);
    Value v = g.Make(0);
    ExpectSame(v, "seed " + std::to_string(seed));
    if (HasFailure()) return;
  }
}

TEST(YamlWriter, KeyOrderMatchesLibyaml) {
  // Natural order with runs of digits, leading zeros, letters of both
  // cases and other characters, in maps of every size; among them keys
  // that compare in a cycle, where only the same two sorting steps give the
  // same order, and keys that are not ASCII or need escaping in a dump.
  const char* pieces[] = {"0", "00", "1", "9", "10", "007", "a", "A", "b", "Z", "_", " ", "-", ".", "x", "E",
                          "me", "~", "é", "\"", "\\"};
  uint64_t state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int round = 0; round < 400; ++round) {
    Map m;
    const size_t size = 2 + next() % 40;
    // Most rounds keep to ASCII texts that dump as themselves.
    const size_t alphabet = round % 4 == 0 ? std::size(pieces) : std::size(pieces) - 3;
    for (size_t k = 0; k < size; ++k) {
      std::string key;
      for (unsigned n = 1 + next() % 4; n > 0; --n) key += pieces[next() % alphabet];
      m.Set(Value(key), Value(static_cast<long long>(k)));
    }
    ExpectSame(Value(std::move(m)), "round " + std::to_string(round));
    if (HasFailure()) return;
  }
  // Cycles; in the second, a key that begins another ("8", "8 a") decides
  // the order only through the order of their dumps.
  for (std::vector<std::string> cycle : {std::vector<std::string>{"000800me", "0E", "10", "7 a", "b"},
                                         std::vector<std::string>{"0", "0018E", "0me0b", "8", "8 a", "a 11"}}) {
    do {
      Map m;
      for (const auto& k : cycle) m.Append(Value(k), Value(1));
      ExpectSame(Value(std::move(m)), "cycle");
    } while (std::next_permutation(cycle.begin(), cycle.end()));
  }
}

TEST(YamlWriter, BinaryTextsReadBackAsTheirBytes) {
  // The reference writer takes its base64 from the writer, so the bytes are
  // checked by reading them back: every remainder of three, both sides of
  // the 70-character line break.
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{51}, size_t{52}, size_t{53}, size_t{54}, size_t{200}}) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += static_cast<char>(0x80 + (i * 37) % 128);
    SCOPED_TRACE(n);
    ASSERT_FALSE(ValidUtf8(bytes));
    auto text = Marshal(Value(R({{Value("b"), Value(bytes)}})));
    ASSERT_TRUE(text.ok()) << text.error().message;
    auto back = Parse(*text);
    ASSERT_TRUE(back.ok()) << back.error().message << "\n" << *text;
    const Value* b = back->AsMap().Find(Value("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->AsString(), bytes) << *text;
  }
}

TEST(YamlWriter, ValidUtf8RefusesWhatIsNotUtf8) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},           {"plain", true},        {"\xc3\xa9", true},      {"\xe6\xbc\x94", true},
      {"\xf0\x9f\x98\x80", true}, {"\xc3", false},    {"\xc0\xaf", false},     {"\xe0\x80\xaf", false},
      {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false}, {"\x80", false},  {"\xff", false},
      {"a\xc3(", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.text), c.valid) << ::testing::PrintToString(std::string(c.text));
}

TEST(YamlWriter, ReadDocumentsWriteAsLibyamlWrites) {
  // Values as the reader makes them (records of text keys, nested lists,
  // block texts) write the same way.
  const char* docs[] = {
      "a: 1\nb:\n  - x\n  - y: |\n      keep\n\n",
      "? |\n  multi\n  line\n: c\n\"k\\u2028\": v\nlong: " "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp\n",
      "- - - deep\n  - {}\n- []\n- !!binary /w==\n",
  };
  for (const char* d : docs) {
    auto v = Parse(d);
    ASSERT_TRUE(v.ok()) << v.error().message;
    ExpectSame(*v, d);
  }
}

}  // namespace
}  // namespace quorvel::platform::yaml
