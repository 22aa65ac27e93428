// The compact document tree: what it holds reads back as the values it was
// made from, and moving it leaves its nodes where they are.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/yaml/parse.h"
#include "platform/yaml/tree.h"

namespace quorvel::platform::yaml {
namespace {

TEST(TreeTest, FromValueReadsBackAsTheValue) {
  Map inner;
  inner.Set(Value("text"), Value("一段较长的中文说明文字"));
  inner.Set(Value(7), Value(true));
  Map top;
  top.Set(Value("list"), Value(List{Value(), Value(-3), Value::Unsigned(18446744073709551615ull), Value(2.5),
                                    Value(List{}), Value(Map())}));
  top.Set(Value("inner"), Value(std::move(inner)));
  top.Set(Value(""), Value(""));
  const Value v(std::move(top));
  const Tree t = Tree::FromValue(v);
  EXPECT_EQ(Dump(t.root().ToValue()), Dump(v));
  EXPECT_TRUE(t.root().ToValue() == v);
}

TEST(TreeTest, MapsFindTextKeysOnly) {
  Map m;
  m.Set(Value(1), Value("one"));
  m.Set(Value("1"), Value("text one"));
  m.Set(Value("name"), Value("n"));
  const Tree t = Tree::FromValue(Value(std::move(m)));
  const Node::MapView view = t.root().AsMap();
  ASSERT_NE(view.Find("1"), nullptr);
  EXPECT_EQ(view.Find("1")->AsString(), "text one");
  EXPECT_EQ(view.Find("name")->AsString(), "n");
  EXPECT_EQ(view.Find("missing"), nullptr);
  EXPECT_EQ(view.size(), 3u);
  EXPECT_THROW((void)t.root().AsList(), base::InternalError);
  EXPECT_THROW((void)view.Find("name")->AsInt(), base::InternalError);
}

TEST(TreeTest, MovingKeepsNodesAndTextsInPlace) {
  // Short texts, which a moved string would carry along in itself.
  auto text = std::make_unique<std::string>("a: b\nc:\n  - d\n");
  auto read = ReadTextKeyedTree(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(text, nullptr);
  const Node* c = read->root().AsMap().Find("c");
  ASSERT_NE(c, nullptr);
  const Tree moved = std::move(*read);
  const Tree again = std::move(const_cast<Tree&>(moved));
  EXPECT_EQ(again.root().AsMap().Find("c"), c);
  EXPECT_EQ(again.root().AsMap().Find("a")->AsString(), "b");
  EXPECT_EQ(c->AsList()[0].AsString(), "d");
}

}  // namespace
}  // namespace quorvel::platform::yaml
