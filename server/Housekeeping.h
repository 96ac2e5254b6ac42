#pragma once
// A task the server runs now and then beside its requests (deleting expired
// sessions), on a thread of its own, until it is destroyed.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace server {

class Housekeeping {
 public:
  // Runs task every interval, the first time one interval after the start.
  Housekeeping(std::chrono::milliseconds interval, std::function<void()> task);
  // Waits for a run under way, then ends.
  ~Housekeeping();
  Housekeeping(const Housekeeping&) = delete;
  Housekeeping& operator=(const Housekeeping&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace server
