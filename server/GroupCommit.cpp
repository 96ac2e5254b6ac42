#include "server/GroupCommit.h"

namespace server {

// A caller's job while it waits; shared with the leader of its batch, which
// wakes it after letting go of the lock.
struct GroupCommit::Waiter {
  Job job;
  std::exception_ptr failure;
  bool done = false;
  // Set when the last leader hands the lead to this waiter.
  bool leads = false;
  std::condition_variable wake;
};

GroupCommit::GroupCommit(BatchRunner runBatch) : runBatch_(std::move(runBatch)) {}

void GroupCommit::Run(Job job) {
  const auto self = std::make_shared<Waiter>();
  self->job = std::move(job);
  std::unique_lock lock(mutex_);
  queue_.push_back(self);
  if (leading_) self->wake.wait(lock, [&] { return self->done || self->leads; });
  if (!self->done) Lead(lock);
  if (self->failure) std::rethrow_exception(self->failure);
}

void GroupCommit::Lead(std::unique_lock<std::mutex>& lock) {
  leading_ = true;
  std::vector<std::shared_ptr<Waiter>> batch(queue_.begin(), queue_.end());
  queue_.clear();
  lock.unlock();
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
  }
  std::shared_ptr<Waiter> next;
  leading_ = !queue_.empty();
  if (leading_) {
    next = queue_.front();
    next->leads = true;
  }
  lock.unlock();
  // Woken after the lock is let go, so none of them waits for it behind the
  // leader; the next leader first, so the next batch starts at once. The
  // leader is the batch's first waiter and needs no wake.
  if (next) next->wake.notify_one();
  for (std::size_t i = 1; i < batch.size(); ++i) batch[i]->wake.notify_one();
}

}  // namespace server
