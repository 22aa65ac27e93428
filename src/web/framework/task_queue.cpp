#include "web/framework/task_queue.h"

#include <malloc.h>

#include <algorithm>
#include <system_error>

namespace quorvel::web::framework {

ElasticTaskQueue::ElasticTaskQueue(size_t maxWorkers, std::chrono::milliseconds idleEnd)
    : maxWorkers_(maxWorkers < 1 ? 1 : maxWorkers), idleEnd_(idleEnd) {}

ElasticTaskQueue::~ElasticTaskQueue() { shutdown(); }

namespace {

// An ended worker has left the list and only returns; it is never the
// thread that joins it, since a running worker is not in the list.
void Join(std::vector<std::thread>& threads) {
  for (auto& t : threads) {
    if (t.joinable()) t.join();
  }
}

}  // namespace

void ElasticTaskQueue::enqueue(std::function<void()> fn) {
  std::vector<std::thread> ended;
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopping_) return;
  ended.swap(ended_);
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
  lock.unlock();
  Join(ended);
}

void ElasticTaskQueue::shutdown() {
  std::vector<std::thread> workers;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    workers.swap(workers_);
    for (auto& t : ended_) workers.push_back(std::move(t));
    ended_.clear();
  }
  wake_.notify_all();
  Join(workers);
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
      const bool woken = wake_.wait_for(lock, idleEnd_, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (!woken) {
        // Idle this long: the burst that started this worker is over.
        // Its thread goes to the ended ones, for the next enqueue or the
        // shutdown to join.
        const auto self = std::find_if(workers_.begin(), workers_.end(),
                                       [](const std::thread& t) { return t.get_id() == std::this_thread::get_id(); });
        if (self != workers_.end()) {
          ended_.push_back(std::move(*self));
          workers_.erase(self);
        }
        // The replies of a burst are freed in the arenas of the threads
        // that built them, where the heap would keep them: when the last
        // worker ends, the service has been quiet a while, and the free
        // pages go back to the system. (A trim holds every arena's lock
        // while it walks it; done whenever some worker ends, it slowed
        // steady traffic by a third.)
        const bool trim = workers_.empty();
        lock.unlock();
        if (trim) ::malloc_trim(0);
        return;
      }
      // Jobs already queued are still run during shutdown.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace quorvel::web::framework
