#include "web/framework/task_queue.h"

#include <system_error>

namespace quorvel::web::framework {

ElasticTaskQueue::ElasticTaskQueue(size_t maxWorkers) : maxWorkers_(maxWorkers < 1 ? 1 : maxWorkers) {}

ElasticTaskQueue::~ElasticTaskQueue() { shutdown(); }

void ElasticTaskQueue::enqueue(std::function<void()> fn) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopping_) return;
  jobs_.push_back(std::move(fn));
  // Jobs already waiting claim the idle workers first.
  if (idle_ >= jobs_.size()) {
    wake_.notify_one();
  } else if (workers_.size() < maxWorkers_) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // No thread to be had (a limit of the system): the job waits for a
      // worker that exists.
    }
  }
  // At the ceiling the job waits for the next worker to come free.
}

void ElasticTaskQueue::shutdown() {
  std::vector<std::thread> workers;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    workers.swap(workers_);
  }
  wake_.notify_all();
  for (auto& t : workers) {
    if (t.joinable()) t.join();
  }
}

size_t ElasticTaskQueue::Workers() const {
  std::unique_lock<std::mutex> lock(mutex_);
  return workers_.size();
}

void ElasticTaskQueue::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      // Jobs already queued are still run during shutdown.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace quorvel::web::framework
