#pragma once
// Durable writes of many request threads share one commit. A caller queues
// its job and waits; the batch runner takes every queued job, runs them in
// one transaction on its store connection and wakes their callers with the
// outcome. So under load one sync carries many writes, and an idle store
// still commits each write at once. Batches run either on a thread of the
// group commit's own (which keeps the connection's memory warm in one core
// and starts the next batch the moment one ends), or on a caller: the first
// waiter with no batch running leads, and hands the lead to the next waiter
// when more jobs queued meanwhile. Each waiter sleeps on its own condition,
// so a batch wakes exactly its own callers, after the lock was let go, in a
// tree: the runner wakes the first, each woken one the next two.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Histogram.h"

namespace server {

class GroupCommit {
 public:
  // One queued write; runs inside the batch's transaction on the batch's thread.
  using Job = std::function<void()>;
  // Runs a batch: begins a transaction, runs each job (a job that throws
  // fails alone: its part is rolled back and its exception is stored in
  // outcomes[i]), commits. If the commit itself fails it throws, and every
  // job of the batch fails with that error.
  using BatchRunner = std::function<void(std::vector<Job>& jobs, std::vector<std::exception_ptr>& outcomes)>;
  // Which thread runs the batches.
  enum class Runner { Caller, OwnThread };

  explicit GroupCommit(BatchRunner runBatch, Runner runner = Runner::Caller);
  // Lets an own thread finish; no caller may be waiting in Run.
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;
  // Queues the job and returns once its batch committed; rethrows its failure.
  void Run(Job job);
  // How many jobs the batches held, for /metrics.
  HistogramCounts BatchSizes() const { return batchSizes_.Read(); }

 private:
  struct Waiter;
  // Runs every queued job as one batch and starts waking their callers (but
  // skip, the leading caller, who is the batch's first); the lock is held on entry and exit.
  void RunQueued(std::unique_lock<std::mutex>& lock, const Waiter* skip);
  // The own thread: runs batches while jobs are queued, until the group commit goes.
  void Serve();

  BatchRunner runBatch_;
  std::mutex mutex_;
  std::deque<std::shared_ptr<Waiter>> queue_;
  // A batch runs (caller runner).
  bool leading_ = false;
  // The own thread sleeps and must be woken for a job.
  bool serverIdle_ = false;
  bool closing_ = false;
  std::condition_variable serverWake_;
  Histogram batchSizes_{BatchSizeBounds()};
  std::thread server_;
};

}  // namespace server
