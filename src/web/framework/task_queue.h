// The server's workers. The server hands each accepted connection to a
// worker that keeps it for the connection's whole life (keep-alive
// included), so a fixed pool of a few threads is used up by a few busy
// clients: requests queued behind the generation lock would keep help
// requests from ever being read. This queue starts a new worker whenever
// none is idle, up to a generous ceiling, and keeps idle workers for reuse.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace quorvel::web::framework {

class ElasticTaskQueue : public httplib::TaskQueue {
 public:
  explicit ElasticTaskQueue(size_t maxWorkers);
  ~ElasticTaskQueue() override;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

  size_t Workers() const;

 private:
  void Work();

  const size_t maxWorkers_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace quorvel::web::framework
