#pragma once
// Work handed to the main thread from anywhere (a worker thread's answer, an
// outside service's event): posted here, run by the frame loop between events,
// in the order posted. Posting is thread-safe; running is main-thread only.
//
// Work can be announced before it is posted (an answer on its way). While the
// queue settles announced work, as it does by default, running waits for every
// announced post first: a run in virtual time (tests, the simulator, headless
// snapshots) then sees each outside answer at the same virtual moment, however
// long it took. A window's real-time loop turns settling off.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  // How long running waits for announced work before it goes on without it.
  static constexpr std::chrono::seconds kSettleLimit{60};

  // Queues work for the main thread; safe from any thread.
  void Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(work));
    waiting_.fetch_add(1, std::memory_order_release);
    arrived_.notify_all();
  }
  // Announces work that a later PostAnnounced (or DropAnnounced) brings.
  void Announce() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++announced_;
    waiting_.fetch_add(1, std::memory_order_release);
  }
  // Posts announced work.
  void PostAnnounced(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(work));
    waiting_.fetch_add(1, std::memory_order_release);
    Settle();
  }
  // Withdraws an announcement whose work will never come.
  void DropAnnounced() {
    std::lock_guard<std::mutex> lock(mutex_);
    Settle();
  }
  // Whether running waits for announced work (on by default).
  void SetSettling(bool settling) {
    std::lock_guard<std::mutex> lock(mutex_);
    settling_ = settling;
  }
  // Whether there is work to run, or announced work to wait for.
  bool Pending() const {
    if (waiting_.load(std::memory_order_acquire) == 0) return false;  // the usual case, without the lock
    std::lock_guard<std::mutex> lock(mutex_);
    return !posted_.empty() || (settling_ && announced_ > 0);
  }
  // Runs everything posted so far, after waiting for announced work while
  // settling (work posted meanwhile runs next time).
  void RunPosted() {
    if (waiting_.load(std::memory_order_acquire) == 0) return;  // runs after every event: keep it cheap
    std::vector<std::function<void()>> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Only a wait reads the real clock.
      if (settling_ && announced_ > 0) arrived_.wait_for(lock, kSettleLimit, [this] { return announced_ == 0; });
      batch.swap(posted_);
      waiting_.fetch_sub(batch.size(), std::memory_order_relaxed);
    }
    for (auto& work : batch) work();
  }

 private:
  // One announced post arrived or was withdrawn; the mutex is held.
  void Settle() {
    if (announced_ > 0) {
      --announced_;
      waiting_.fetch_sub(1, std::memory_order_relaxed);
    }
    arrived_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::function<void()>> posted_;
  std::size_t announced_ = 0;
  // Posted plus announced work, readable without the lock.
  std::atomic<std::size_t> waiting_{0};
  bool settling_ = true;
};

}  // namespace engine
