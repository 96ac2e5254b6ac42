#pragma once
// Durable writes of many request threads share one commit. A caller queues
// its job and waits; the first waiter with no batch running becomes the
// leader, takes every queued job, runs them in one transaction on its store
// connection and wakes their callers with the outcome. So under load one sync
// carries many writes, and an idle store still commits each write at once.
// Each waiter sleeps on its own condition, so a batch wakes exactly its own
// callers and, when more jobs queued meanwhile, the one who leads next; they
// are woken after the leader let go of the lock, so none waits for it.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

class GroupCommit {
 public:
  // One queued write; runs inside the batch's transaction on the leader's thread.
  using Job = std::function<void()>;
  // Runs a batch: begins a transaction, runs each job (a job that throws
  // fails alone: its part is rolled back and its exception is stored in
  // outcomes[i]), commits. If the commit itself fails it throws, and every
  // job of the batch fails with that error.
  using BatchRunner = std::function<void(std::vector<Job>& jobs, std::vector<std::exception_ptr>& outcomes)>;

  explicit GroupCommit(BatchRunner runBatch);
  // Queues the job and returns once its batch committed; rethrows its failure.
  void Run(Job job);

 private:
  struct Waiter;
  // Runs every queued job as one batch; the lock is held on entry and let go on return.
  void Lead(std::unique_lock<std::mutex>& lock);

  BatchRunner runBatch_;
  std::mutex mutex_;
  std::deque<std::shared_ptr<Waiter>> queue_;
  bool leading_ = false;
};

}  // namespace server
