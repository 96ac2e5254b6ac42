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
    arrived_.notify_all();
  }
  // Announces work that a later PostAnnounced (or DropAnnounced) brings.
  void Announce() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++announced_;
  }
  // Posts announced work.
  void PostAnnounced(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(work));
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
    std::lock_guard<std::mutex> lock(mutex_);
    return !posted_.empty() || (settling_ && announced_ > 0);
  }
  // Runs everything posted so far, after waiting for announced work while
  // settling (work posted meanwhile runs next time).
  void RunPosted() {
    std::vector<std::function<void()>> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (settling_) arrived_.wait_for(lock, kSettleLimit, [this] { return announced_ == 0; });
      batch.swap(posted_);
    }
    for (auto& work : batch) work();
  }

 private:
  // One announced post arrived or was withdrawn; the mutex is held.
  void Settle() {
    if (announced_ > 0) --announced_;
    arrived_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::function<void()>> posted_;
  std::size_t announced_ = 0;
  bool settling_ = true;
};

}  // namespace engine
