#pragma once
// The workers that run the HTTP front's services: a queue of tasks and a
// fixed set of threads. A worker with nothing to do watches the queue for a
// moment before it sleeps (at most a couple at a time do), so under a steady
// load a task is taken without waking a sleeping thread, which costs more
// than the API's work on a read; an idle pool sleeps.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  // Joins.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs the task on a worker, after the tasks queued before it have started.
  void Post(std::function<void()> task);
  // Runs every task queued, then ends the workers; no Post after it.
  void Join();

 private:
  void Work();
  // Takes the next task, waiting for one; false once the pool closes and the queue is empty.
  bool Take(std::function<void()>& task);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  // Read without the lock by the watching workers.
  std::atomic<std::size_t> queued_{0};
  std::size_t sleeping_ = 0;
  std::size_t watching_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace server
