// The server's workers. Each gets one whole request at a time, and a
// generation request keeps its worker while it waits for the generation
// lock, so a fixed pool of a few threads is used up by a few generation
// clients and help requests would queue behind them. This queue starts a
// new worker whenever none is idle, up to a generous ceiling, and keeps
// idle workers for reuse a while; a worker idle for longer ends, and hands
// what the burst before left of the heap back to the system.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::web::framework {

class ElasticTaskQueue {
 public:
  explicit ElasticTaskQueue(size_t maxWorkers, std::chrono::milliseconds idleEnd = std::chrono::seconds(3));
  ~ElasticTaskQueue();

  void enqueue(std::function<void()> fn);
  // Runs the jobs already queued, then ends every worker.
  void shutdown();

  size_t Workers() const;

 private:
  void Work();

  const size_t maxWorkers_;
  const std::chrono::milliseconds idleEnd_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  std::vector<std::thread> ended_;  // idle too long, done or nearly
  size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace quorvel::web::framework
