#include "web/framework/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorvel::web::framework {
namespace {

using namespace std::chrono_literals;

// A burst starts a worker per job; once the burst is over the workers end,
// and the next job starts one again.
TEST(ElasticTaskQueue, WorkersOfABurstEndWhenIdleAndComeBack) {
  ElasticTaskQueue queue(64, 50ms);
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> done{0};
  for (int i = 0; i < 8; ++i) {
    queue.enqueue([&] {
      std::unique_lock<std::mutex> lock(mutex);
      cv.wait(lock, [&] { return release; });
      ++done;
    });
  }
  EXPECT_EQ(queue.Workers(), 8u);
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  cv.notify_all();
  for (int i = 0; i < 500 && queue.Workers() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(done, 8);
  EXPECT_EQ(queue.Workers(), 0u);
  queue.enqueue([&] { ++done; });
  for (int i = 0; i < 500 && done < 9; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(done, 9);
  queue.shutdown();
}

}  // namespace
}  // namespace quorvel::web::framework
