/*
 * Checks the store of settings: keys match in any case, a bound variable is read through its
 * pointer at each lookup, and a value that was set wins over it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/config/settings.h"

namespace quorvel::platform::config {
namespace {

TEST(Settings, BindingSetAndCase) {
  Store s;
  std::string flag = "default";
  EXPECT_EQ(s.GetString("zintsPath"), "");
  s.Bind("zintsPath", &flag);
  EXPECT_EQ(s.GetString("ZINTSPATH"), "default");
  flag = "/parsed/";
  EXPECT_EQ(s.GetString("zintspath"), "/parsed/");
  s.Set("ZintsPath", "/header/");
  flag = "/later/";
  EXPECT_EQ(s.GetString("zintsPath"), "/header/");
}

TEST(Settings, ProcessWideAndThreadSafe) {
  Store& s = Settings();
  EXPECT_EQ(&s, &Settings());
  // Each thread writes its own key and reads its neighbour's, thread 7 reading key0; once joined,
  // each key holds its last write, 999.
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&s, t] {
      for (int i = 0; i < 1000; ++i) {
        s.Set("key" + std::to_string(t), std::to_string(i));
        (void)s.GetString("key" + std::to_string((t + 1) % 8));
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(s.GetString("KEY" + std::to_string(t)), "999");
}

}  // namespace
}  // namespace quorvel::platform::config
