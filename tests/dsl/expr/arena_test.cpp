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

}  // namespace
}  // namespace quorvel::dsl::expr
