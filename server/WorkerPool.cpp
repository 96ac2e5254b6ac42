#include "server/WorkerPool.h"

#include <chrono>

namespace server {
namespace {

// Workers watching the queue at once, and for how long each watches.
constexpr std::size_t kMaxWatching = 2;
constexpr std::chrono::microseconds kWatchTime{50};

}  // namespace

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Join(); }

void WorkerPool::Post(std::function<void()> task) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    queued_.fetch_add(1, std::memory_order_release);
    // A watching worker takes it; a sleeper is woken only for what they cannot take.
    wake = sleeping_ > 0 && tasks_.size() > watching_;
  }
  if (wake) wake_.notify_one();
}

void WorkerPool::Join() {
  {
    std::lock_guard lock(mutex_);
    if (closing_ && threads_.empty()) return;
    closing_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

bool WorkerPool::Take(std::function<void()>& task) {
  std::unique_lock lock(mutex_);
  // Once per wait for a task a worker may watch before it sleeps.
  bool watched = false;
  while (tasks_.empty()) {
    if (closing_) return false;
    if (!watched && watching_ < kMaxWatching) {
      watched = true;
      ++watching_;
      lock.unlock();
      // The clock is read now and then only: reading it costs more than a look at the queue.
      const auto until = std::chrono::steady_clock::now() + kWatchTime;
      for (unsigned looks = 1; queued_.load(std::memory_order_acquire) == 0; ++looks)
        if (looks % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
      lock.lock();
      --watching_;
      continue;
    }
    ++sleeping_;
    wake_.wait(lock);
    --sleeping_;
    watched = false;
  }
  task = std::move(tasks_.front());
  tasks_.pop_front();
  queued_.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

void WorkerPool::Work() {
  std::function<void()> task;
  while (Take(task)) {
    task();
    task = nullptr;
  }
}

}  // namespace server
