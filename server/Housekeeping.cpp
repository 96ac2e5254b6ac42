/*
 * Repeats a task on a thread that sleeps on a condition variable, so closing cuts the wait short.
 */
#include "server/Housekeeping.h"

namespace server {

Housekeeping::Housekeeping(std::chrono::milliseconds interval, std::function<void()> task)
    : thread_([this, interval, task = std::move(task)] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, interval, [&] { return closing_; })) {
          // Unlocked while the task runs, so the destructor can set closing_ meanwhile.
          lock.unlock();
          task();
          lock.lock();
        }
      }) {}

Housekeeping::~Housekeeping() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

}  // namespace server
