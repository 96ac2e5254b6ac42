#include "server/GroupCommit.h"

namespace server {

// A caller's job while it waits; shared with the batch's thread, which wakes
// it after letting go of the lock.
struct GroupCommit::Waiter {
  Job job;
  std::exception_ptr failure;
  bool done = false;
  // Once done: the waiter's batch and its place in it, to wake the waiters
  // after it (a tree, so no one thread wakes a whole batch in turn).
  std::shared_ptr<const std::vector<std::shared_ptr<Waiter>>> batch;
  std::size_t place = 0;
  // Set when the last leader hands the lead to this waiter.
  bool leads = false;
  std::condition_variable wake;
};

namespace {

// Wakes the two waiters after place in the batch's tree of wakes.
template <typename Batch>
void WakeNext(const Batch& batch, std::size_t place) {
  for (std::size_t next = 2 * place + 1; next <= 2 * place + 2 && next < batch.size(); ++next)
    batch[next]->wake.notify_one();
}

}  // namespace

GroupCommit::GroupCommit(BatchRunner runBatch, Runner runner) : runBatch_(std::move(runBatch)) {
  if (runner == Runner::OwnThread) server_ = std::thread([this] { Serve(); });
}

GroupCommit::~GroupCommit() {
  if (!server_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  serverWake_.notify_one();
  server_.join();
}

void GroupCommit::Run(Job job) {
  const auto self = std::make_shared<Waiter>();
  self->job = std::move(job);
  std::unique_lock lock(mutex_);
  queue_.push_back(self);
  if (server_.joinable()) {
    const bool wakeServer = serverIdle_;
    serverIdle_ = false;
    if (wakeServer) {
      lock.unlock();
      serverWake_.notify_one();
      lock.lock();
    }
    self->wake.wait(lock, [&] { return self->done; });
  } else {
    if (leading_) self->wake.wait(lock, [&] { return self->done || self->leads; });
    if (!self->done) RunQueued(lock, self.get());
  }
  // Let go of the batch (it holds this waiter too) and wake the ones after this one.
  const auto batch = std::move(self->batch);
  lock.unlock();
  WakeNext(*batch, self->place);
  if (self->failure) std::rethrow_exception(self->failure);
}

void GroupCommit::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (closing_) return;
      serverIdle_ = true;
      serverWake_.wait(lock, [&] { return !serverIdle_ || closing_; });
      continue;
    }
    RunQueued(lock, nullptr);
  }
}

void GroupCommit::RunQueued(std::unique_lock<std::mutex>& lock, const Waiter* skip) {
  leading_ = true;
  const auto shared = std::make_shared<std::vector<std::shared_ptr<Waiter>>>(queue_.begin(), queue_.end());
  const std::vector<std::shared_ptr<Waiter>>& batch = *shared;
  queue_.clear();
  lock.unlock();
  batchSizes_.Observe(batch.size());
  std::vector<Job> jobs;
  jobs.reserve(batch.size());
  for (const auto& waiter : batch) jobs.push_back(std::move(waiter->job));
  std::vector<std::exception_ptr> outcomes(batch.size());
  try {
    runBatch_(jobs, outcomes);
  } catch (...) {
    outcomes.assign(batch.size(), std::current_exception());
  }
  lock.lock();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    batch[i]->failure = outcomes[i];
    batch[i]->done = true;
    batch[i]->batch = shared;
    batch[i]->place = i;
  }
  // A leading caller hands the lead to the first waiter queued meanwhile.
  std::shared_ptr<Waiter> next;
  leading_ = skip && !queue_.empty();
  if (leading_) {
    next = queue_.front();
    next->leads = true;
  }
  lock.unlock();
  // Woken after the lock is let go, so none of them waits for it behind this
  // thread; the next leader first, so the next batch starts at once. The
  // first waiter wakes the next two, and so on: a leading caller is the
  // first waiter, and wakes the next ones once back in Run.
  if (next) next->wake.notify_one();
  if (!skip) batch.front()->wake.notify_one();
  lock.lock();
}

}  // namespace server
