// Documents read into the same values as the reference reader reads them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/yaml/parse.h"
#include "platform/yaml/in_order.h"
#include "platform/yaml/oracle.h"
#include "support/oracles.h"

namespace quorvel::platform::yaml {
namespace {

std::string Ours(const std::string& doc, bool textKeyed) {
  auto r = textKeyed ? ParseTextKeyedMap(doc) : Parse(doc);
  return r.ok() ? Dump(*r) : "error: " + r.error().message;
}

const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> docs = {
      // Scalars that look like something else.
      "a: yes\nb: No\nc: on\nd: OFF\ne: y\nf: N\ng: True\nh: fAlse\n",
      "a: 0x1F\nb: 0o17\nc: 017\nd: 0b101\ne: -0b11\nf: 1_000\ng: 0x_1F\nh: 08\ni: 1__2\nj: _1\n",
      "a: 1:30\nb: 190:20:30.15\nc: 2.0\nd: 1e3\ne: 1.5e-7\nf: .5\ng: +12\nh: -.inf\ni: .NaN\nj: +.INF\nk: 1.\n",
      "a: ''\nb: \"\"\nc: null\nd: ~\ne:\nf: Null\ng: NULL\nh: nULL\n",
      "a: 9223372036854775807\nb: 9223372036854775808\nc: 18446744073709551616\nd: -9223372036854775809\ne: 1e400\n",
      "a: 2001-12-14\nb: 2001-12-14t21:59:43.10-05:00\nc: 2001-12-14 21:59:43.10\nd: 2001-13-14\n",
      "a: \"yes\"\nb: 'on'\nc: !!str 12\nd: !!float 3\ne: !!int \"7\"\nf: !!bool no\ng: !custom x\nh: ! 12\n",
      "a: !!int x\n",
      "a: !!binary aGVsbG8=\n",
      "1: int key\n1.5: float key\ntrue: bool key\n~: null key\n0x10: hex key\n",
      "a: 0x\nb: -0\nc: +0.0\nd: -0x1F\ne: 0b\nf: 0.\ng: -.5\nh: 1e\ni: 1e+\nj: .e5\nk: inf\nl: nan\n"
      "m: +inf\nn: Infinity\no: 1_000_000\np: 0_7\nq: 1.5_0\nr: 0x8000000000000000\ns: -0b1111\nt: 00\n",
      "a: 2001-02-29\nb: 2000-02-29\nc: 2001-1-2\nd: 2001-01-02T03:04:05Z\ne: 2001-01-02 3:4:5\n",
      // At the edges: the least int64, century leap years, the last hour of
      // a day and one past it, an underscore right after a float's point.
      "a: -9223372036854775808\nb: 1900-02-29\nc: 2100-02-29\nd: 2400-02-29\ne: 2001-01-02T24:00:00Z\n"
      "f: 2001-01-02T23:59:59Z\ng: ._5\nh: .5_0\n",
      // A date is read as text either way; its tag says whether it is one.
      "a: !!timestamp 2000-02-29\nb: !!timestamp 2001-01-02T23:59:59Z\n",
      "a: !!timestamp 1900-02-29\n",
      "a: !!timestamp 2001-01-02T24:00:00Z\n",
      "\xef\xbb\xbf" "a: bom\r\nb: crlf\r\n",
      "{a: 1, 'b': \"two\", ? c : d, [x]: y}\n",
      "&k key: &v value\n*k : again\n",
      "a: |2\n    indented\n  less\n",
      "--- !!map\na: !!seq [1]\n...\n",
      "a: !!null ''\nb: !!bool 'yes'\nc: !!float '1_0'\nd: !!timestamp 2001-01-01\n",
      "~: a\nnull: b\n'': c\n",
      "x: &x {a: 1}\n<<: *x\n<<: {b: 2}\n",
      "<<: [1]\n",
      "x: &x [1]\n<<: *x\n",
      // Collections, anchors, merges.
      "- &a [1, 2]\n- *a\n- {<<: {x: 1, y: 2}, y: 3}\n",
      "base: &b {name: base, size: 1}\nother:\n  <<: *b\n  size: 2\nboth:\n  <<: [*b, {name: second, extra: true}]\n",
      "a: &x 1\nb: *y\n",
      "a: &x [*x]\n",
      "<<: 1\n",
      "? [1, 2]\n: list key\n",
      "list:\n- name: a\n  items:\n  - 1\n  - two\n- name: b\n  items: []\nempty: {}\n",
      // Text forms.
      "folded: >\n  one\n  two\n\n  three\nliteral: |\n  one\n  two\nkeep: |+\n  x\n\nstrip: |-\n  y\n",
      "name: 用户\ndescription: 中文说明, 带标点。\n\"键\": 值\n",
      "a: \"tab\\there\\u00e9\"\nb: 'it''s'\nc: plain # comment\nd: multi\n  line plain\n",
      // Errors.
      "a: b: c",
      "a:\n\t- b",
      "x: [1,",
      "a: 1\n a: 2\n",
      "- a\nb: c\n",
      "a: 'unterminated\n",
      "key: \"bad escape \\q\"\n",
      "%YAML 2.0\n---\na: 1\n",
      // Design files as they are mostly written, and near misses of that
      // narrow form.
      "version: v1\nkind: Schema\nmetadata:\n  name: User\n  description: 用户\n  attributes:\n    - ref: id\n"
      "    - name: age\n      type:\n        primitive: int\n      required: yes\n  combines:\n  - name: Base\n",
      "a:\n  b:\n    - 1\n    - x y  z\n    - -2\n  c: \"q\"\n  d: 'r'\n  e:\n  f: ~\n# note\n\n  g: 1.0\n",
      "1: x\nnull: y\n~: z\nyes: w\n2001-01-01: d\nA: 1\na: 2\na: 3\n",
      "a:\n  - b: 1\n    c:\n      - d\n  -   e: 2\nf:\n  x\n",
      "a: id:ident\nb: x#y\nc: it's\nd: a,b\n",
      "a: x # c\nb: [1]\nc: \"e\\n\"\nd: 'it''s'\ne: multi\n  line\n",
      "a:\n  - x\n  b: 1\n",
      "a: 1\n  b: 2\n",
      "a:\n- b\n- - c\n",
      "a: -\nb: - c\n",
      "- a\n- b: c\n",
      // Long lines, looked at sixteen and eight bytes at a time: what stops
      // the quick reader (a tab, a DEL, a control byte)
      // and what a plain text may not hold (" #", ": ") on either side of
      // where one run of bytes ends and the next begins, and indentation of
      // eight and sixteen spaces.
      "a: 0123456789abcdefghij\tk\n",
      "a: 0123456789abc\td\n",
      "ab: 0123456789abcdefghijklmnopqrstuv\x7fw\n",
      "a: 0123456789abcdefghijklmnopqrstuvwxyz\x01\n",
      "a: 0123456789abcdefghijkl\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80mn\n",
      "a: 0123456 #789abcdefg\nb: 01234567 #89abcdefg\nc: 012345678 #9abcdefg\n",
      "a: 012345:789abcdefg\nb: 0123456: 89abcdefg\nc: 01234567:\nd: 012345678901234:\n",
      "a: 01234567#89ab:cdefg\nb: 0123456789abcdef#gh\n",
      "a:\n        b:\n                c: 1\n                d: two\n        e: 3\n",
      "a:\n         b: 1\n",
      // Several documents: only the first counts.
      "a: 1\n---\nb: 2\n",
      "",
      "# only a comment\n",
      "just text",
      "- top\n- list\n",
  };
  return docs;
}

TEST(YamlRead, MatchesReference) {
  QUORVEL_NEED_ORACLE(oracle, ::quorvel::testing::BuiltOracle("yaml"));
  const auto& docs = Corpus();
  auto want = testing::RunOracle("read", docs);
  ASSERT_EQ(want.size(), docs.size()) << "oracle failed";
  for (size_t i = 0; i < docs.size(); ++i) {
    SCOPED_TRACE(docs[i]);
    EXPECT_EQ(Ours(docs[i], false), want[i]);
  }
}

TEST(YamlRead, TextKeyedMatchesReference) {
  QUORVEL_NEED_ORACLE(oracle, ::quorvel::testing::BuiltOracle("yaml"));
  const auto& docs = Corpus();
  auto want = testing::RunOracle("readmap", docs);
  ASSERT_EQ(want.size(), docs.size()) << "oracle failed";
  for (size_t i = 0; i < docs.size(); ++i) {
    SCOPED_TRACE(docs[i]);
    EXPECT_EQ(Ours(docs[i], true), want[i]);
  }
}

// The line reader's tree of a text-keyed document, where it reads one.
TEST(YamlRead, TextKeyedTreeMatchesReference) {
  QUORVEL_NEED_ORACLE(oracle, ::quorvel::testing::BuiltOracle("yaml"));
  const auto& docs = Corpus();
  auto want = testing::RunOracle("readmap", docs);
  ASSERT_EQ(want.size(), docs.size()) << "oracle failed";
  size_t read = 0;
  for (size_t i = 0; i < docs.size(); ++i) {
    SCOPED_TRACE(docs[i]);
    auto text = std::make_unique<std::string>(docs[i]);
    if (auto tree = ReadTextKeyedTree(text)) {
      ++read;
      EXPECT_EQ(Dump(tree->root().ToValue()), want[i]);
    }
  }
  EXPECT_GT(read, docs.size() / 4);
}

TEST(YamlRead, ExplicitKeysWinOverMergedOnes) {
  // Keys written in a map win over merged ones wherever "<<" stands; among
  // merged maps the earlier one wins; a merged map's own keys win over its
  // own merges. Compared as read without merges.
  struct Case {
    const char* doc;
    const char* same;
  };
  const Case cases[] = {
      {"{a: 1, <<: {a: 2}}", "{a: 1}"},
      {"{<<: {a: 2}, a: 1}", "{a: 1}"},
      {"{a: 1, <<: {a: 2, b: 3}}", "{a: 1, b: 3}"},
      {"{<<: [{a: 1}, {a: 2, b: 2}]}", "{a: 1, b: 2}"},
      {"{b: 0, <<: [{a: 1}, {a: 2, b: 2}]}", "{b: 0, a: 1}"},
      {"{<<: {a: 1, <<: {a: 2, c: 3}}, c: 4}", "{a: 1, c: 4}"},
      {"base: &base {name: a, type: {primitive: int}}\nitems:\n- name: b\n  <<: *base\n",
       "base: {name: a, type: {primitive: int}}\nitems:\n- {name: b, type: {primitive: int}}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    for (bool textKeyed : {false, true}) EXPECT_EQ(Ours(c.doc, textKeyed), Ours(c.same, textKeyed));
  }
}

// Whichever reader takes a document, it reads it as the general one does;
// the quick readers take what design files are made of and give up where
// reading line by line or event by event would go wrong.
TEST(YamlRead, QuickReadersReadAsTheTreeDoes) {
  struct Case {
    const char* doc;
    bool lines;   // the line reader takes it (read as Parse reads)
    bool events;  // the event reader takes it (read as Parse reads)
  };
  const Case cases[] = {
      {"version: v1\nkind: Method\nmetadata:\n  name: createUser\n  payload:\n    - name: id\n"
       "      type:\n        primitive: string\n      required: true\n    - ref: email\n  result:\n",
       true, true},
      {"metadata:\n  attributes:\n  - ref: id\n  - name: n\n    description: 名称\nother: 1\n", true, true},
      {"a:\n  b:\n    c:\n      d: deep\n  e: 2\nf: 3\n", true, true},
      {"Metadata:\n  NAME: x\nmetadata:\n  name: y\n", true, true},
      {"1: a\n~: b\non: c\n0x10: d\n1.50: e\n2001-01-01: f\n", true, true},
      {"a: 0x1F\nb: 1_000\nc: .5\nd: -.inf\ne: 1:30\nf: Yes\ng: \"yes\"\nh: ''\ni:\n", true, true},
      {"a: x\na: y\nb:\n  - 1\n  - 1\n", true, true},
      {"b: 1\na:\n  z: 1\n  y: 2\n  z: 3\nb: 4\n", true, true},
      {"# head\n\na: 1   \n   \n  # indented comment\nb: 2\n", true, true},
      {"", true, true},
      {"# only a comment\n", true, true},
      {"a: x # trailing comment\n", false, true},
      {"a: multi\n  line\n", false, true},
      {"a: [1, 2]\nb: {c: d}\n", false, true},
      {"a: |\n  text\n", false, true},
      {"a: \"esc\\tape\"\nb: 'it''s'\n", false, true},
      {"a:\tb\n", false, true},
      {"a: b\r\nc: d\r\n", false, true},
      {"\xef\xbb\xbf" "a: bom\n", false, true},
      {"a: x\xc2\x85y\n", false, false},
      {"a: x\xe2\x80\xa8y\n", false, false},
      {"a: \xc0\xaf\n", false, false},
      {"a: \x01\n", false, false},
      {"a:b: c\n", false, true},
      {"a : b\n", false, true},
      {"\"a\": b\n", false, true},
      {"---\na: 1\n", false, true},
      {"a: 1\n...\n", false, true},
      {"- a\n- b\n", false, true},
      {"- - a\n", false, true},
      {"a:\n  -\n  - b\n", false, true},
      {"a:\n  - # note\n    b\n", false, true},
      {"  a: 1\n  b: 2\n", false, true},
      {"a: &x 1\nb: *x\n", false, false},
      {"a: !!str 1\n", false, false},
      {"<<: {a: 1}\nb: 2\n", false, false},
      {"<<:\n  a: 1\nb: 2\n", false, false},
      {"<<: x\n", false, false},
      {"b:\n  <<: x\n", false, false},
      {"\"<<\": x\n", false, true},
      {"? a\n: b\n", false, true},
      // Faults the quick readers leave to the general one's words.
      {"a: b: c\n", false, false},
      {"a: 1\n b: 2\n", false, false},
      {"a:\n    b: 1\n  c: 2\n", false, false},
      {"a:\n  - x\n  b: 1\n", false, false},
      {"a: 1\n- b\n", false, false},
      {"a: -\n", false, false},
      {"a: - b\n", false, false},
      {"a: @x\n", false, false},
      {"a: 'open\n", false, false},
      {"key:value\n", false, true},
      // Outside flow collections brackets and braces inside a plain
      // scalar are part of it, and so is a '#' that follows no blank.
      {"route:\n  get: /{id}\n  put: /a[0]/{b}\nx]: y}\n", true, true},
      {"a: b#c\nd#e: f\n- g#\n", false, false},
      {"a: b#c\nd#e: f\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    for (bool textKeyed : {false, true}) {
      SCOPED_TRACE(textKeyed ? "text keyed" : "generic");
      const auto tree = ParseWith(Reader::Tree, c.doc, textKeyed);
      ASSERT_TRUE(tree.has_value());
      const std::string want = tree->ok() ? InOrder(**tree) : "error: " + tree->error().message;
      for (Reader r : {Reader::Lines, Reader::Events}) {
        const auto got = ParseWith(r, c.doc, textKeyed);
        if (got.has_value()) {
          ASSERT_TRUE(got->ok());
          EXPECT_EQ(InOrder(**got), want);
        }
      }
      // Where the text keyed top is refused (a list, a text), the quick
      // readers leave the words to the general one.
      EXPECT_EQ(ParseWith(Reader::Lines, c.doc, textKeyed).has_value(), c.lines && tree->ok());
      EXPECT_EQ(ParseWith(Reader::Events, c.doc, textKeyed).has_value(), c.events && tree->ok());
      const auto ours = textKeyed ? ParseTextKeyedMap(c.doc) : Parse(c.doc);
      EXPECT_EQ(ours.ok() ? InOrder(*ours) : "error: " + ours.error().message, want);
    }
  }
}

TEST(YamlRead, AliasExpansionIsBounded) {
  // Each level doubles the previous one: 2^30 leaves if fully expanded.
  std::string doc = "a0: &a0 [x, x]\n";
  for (int i = 1; i <= 30; ++i)
    doc += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
           std::to_string(i - 1) + "]\n";
  auto r = Parse(doc);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "yaml: document contains excessive aliasing");
}

TEST(YamlRead, DeepNestingIsRefused) {
  std::string doc(100000, '[');
  auto r = Parse(doc);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "yaml: exceeded max depth of 1000");
}

}  // namespace
}  // namespace quorvel::platform::yaml
