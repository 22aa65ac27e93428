// The printer's node map: every value stays reachable by its node across
// the growth of the table, a second insert keeps the first value, and
// nodes never inserted are not found.
#include "platform/gosrc/node_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gosrc/arena.h"

namespace quorvel::platform::gosrc {
namespace {

TEST(NodeMapTest, ValuesSurviveGrowthAndSecondInserts) {
  struct Case {
    const char* name;
    int count;  // nodes inserted, one arena allocation after the other
  };
  const Case cases[] = {
      {"empty", 0},
      {"one", 1},
      {"just below the first growth", 48},
      {"across the first growth", 49},
      {"many growths", 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arena arena;
    std::vector<Ident*> nodes;
    for (int i = 0; i < c.count + 10; i++) nodes.push_back(arena.New<Ident>());
    NodeMap<int> map;
    EXPECT_EQ(map.Find(nodes[0]), nullptr);
    for (int i = 0; i < c.count; i++) {
      auto [value, fresh] = map.Insert(nodes[static_cast<size_t>(i)], i);
      EXPECT_TRUE(fresh);
      EXPECT_EQ(*value, i);
    }
    for (int i = 0; i < c.count; i++) {
      auto [value, fresh] = map.Insert(nodes[static_cast<size_t>(i)], -1);
      EXPECT_FALSE(fresh);
      EXPECT_EQ(*value, i);
      *value = 2 * i;
    }
    for (int i = 0; i < c.count; i++) {
      int* value = map.Find(nodes[static_cast<size_t>(i)]);
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*value, 2 * i);
    }
    for (size_t i = static_cast<size_t>(c.count); i < nodes.size(); i++) EXPECT_EQ(map.Find(nodes[i]), nullptr);
    map.Release();
    if (c.count > 0) {
      EXPECT_EQ(map.Find(nodes[0]), nullptr);
    }
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
