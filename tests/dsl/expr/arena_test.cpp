#include "dsl/expr/arena.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::dsl::expr {
namespace {

std::vector<std::string>* gDestroyed = nullptr;

// A record of N bytes that says when it goes.
template <size_t N>
struct Record {
  explicit Record(std::string n) : name(std::move(n)) { payload.fill(0x5a); }
  ~Record() {
    if (gDestroyed) gDestroyed->push_back(name);
  }
  std::string name;
  std::array<unsigned char, N> payload;
};

TEST(Arena, RecordsOfEverySizeLiveUntilClearAndGoNewestFirst) {
  std::vector<std::string> destroyed;
  gDestroyed = &destroyed;
  Arena arena;
  // Small ones fill blocks; large ones get blocks of their own in between.
  std::vector<std::string> made;
  for (int round = 0; round < 2; ++round) {
    destroyed.clear();
    made.clear();
    for (int i = 0; i < 3000; ++i) {
      const std::string name = std::to_string(round) + "." + std::to_string(i);
      const void* p = i % 500 == 7 ? static_cast<const void*>(arena.Make<Record<40000>>(name))
                                   : static_cast<const void*>(arena.Make<Record<24>>(name));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << name;
      made.push_back(name);
    }
    EXPECT_EQ(arena.Size(), made.size());
    EXPECT_TRUE(destroyed.empty());
    arena.Clear();
    EXPECT_EQ(arena.Size(), 0u);
    std::vector<std::string> newestFirst(made.rbegin(), made.rend());
    EXPECT_EQ(destroyed, newestFirst);
  }
  gDestroyed = nullptr;
}

// A record whose making fails when asked to.
struct Flaky {
  Flaky(std::string n, bool fail) : name(std::move(n)) {
    if (fail) throw std::runtime_error("not made");
  }
  ~Flaky() {
    if (gDestroyed) gDestroyed->push_back(name);
  }
  std::string name;
};

TEST(Arena, ARecordWhoseMakingFailsIsNeverDestroyed) {
  std::vector<std::string> destroyed;
  gDestroyed = &destroyed;
  {
    Arena arena;
    arena.Make<Flaky>("first", false);
    EXPECT_THROW(arena.Make<Flaky>("failed", true), std::runtime_error);
    arena.Make<Record<24>>("other");
    EXPECT_THROW(arena.Make<Flaky>("failed again", true), std::runtime_error);
    arena.Make<Flaky>("last", false);
    EXPECT_TRUE(destroyed.empty());
  }
  EXPECT_EQ(destroyed, (std::vector<std::string>{"last", "other", "first"}));
  gDestroyed = nullptr;
}

// Records made after a mark go when it is released, newest first, across
// block boundaries and large records; those before it stay whole and the
// room let go is used again.
TEST(Arena, ReleaseLetsGoOfTheRecordsMadeAfterTheMark) {
  std::vector<std::string> destroyed;
  gDestroyed = &destroyed;
  {
    Arena arena;
    std::vector<Record<24>*> kept;
    for (int i = 0; i < 2000; ++i) kept.push_back(arena.Make<Record<24>>("kept" + std::to_string(i)));
    const size_t mark = arena.Size();
    for (int round = 0; round < 3; ++round) {
      destroyed.clear();
      std::vector<std::string> made;
      for (int i = 0; i < 5000; ++i) {
        std::string name = "r" + std::to_string(round) + "." + std::to_string(i);
        if (i % 1000 == 3) {
          arena.Make<Record<40000>>(name);
        } else if (i == 4000) {
          EXPECT_THROW(arena.Make<Flaky>(name, true), std::runtime_error);
          continue;
        } else {
          arena.Make<Record<24>>(name);
        }
        made.push_back(name);
      }
      arena.Release(mark);
      EXPECT_EQ(arena.Size(), mark);
      EXPECT_EQ(destroyed, std::vector<std::string>(made.rbegin(), made.rend()));
    }
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(kept[i]->name, "kept" + std::to_string(i));
      ASSERT_EQ(kept[i]->payload[23], 0x5a);
    }
    // The next record takes the room after the kept ones.
    auto* next = arena.Make<Record<24>>("next");
    EXPECT_EQ(reinterpret_cast<char*>(next) - reinterpret_cast<char*>(kept.back()),
              reinterpret_cast<char*>(kept[1]) - reinterpret_cast<char*>(kept[0]));
    arena.Release(arena.Size());
    destroyed.clear();
  }
  EXPECT_EQ(destroyed.size(), 2001u);
  EXPECT_EQ(destroyed.front(), "next");
  gDestroyed = nullptr;
}

}  // namespace
}  // namespace quorvel::dsl::expr
