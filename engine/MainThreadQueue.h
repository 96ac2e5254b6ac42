#pragma once
// Work handed to the main thread from anywhere (a worker thread's answer, an
// outside service's event): posted here, run by the frame loop between events,
// in the order posted. Posting is thread-safe; running is main-thread only.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  // Queues work for the main thread; safe from any thread.
  void Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(work));
    pending_.store(true, std::memory_order_release);
  }
  bool Pending() const { return pending_.load(std::memory_order_acquire); }
  // Runs everything posted so far (work posted meanwhile runs next time).
  void RunPosted() {
    if (!Pending()) return;
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(posted_);
      pending_.store(false, std::memory_order_release);
    }
    for (auto& work : batch) work();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::atomic<bool> pending_{false};
};

}  // namespace engine
