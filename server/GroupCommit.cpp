#include "server/GroupCommit.h"

namespace server {

// A caller's job while it waits, on the caller's own stack.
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
  Waiter self;
  self.job = std::move(job);
  std::unique_lock lock(mutex_);
  queue_.push_back(&self);
  if (leading_) self.wake.wait(lock, [&] { return self.done || self.leads; });
  if (!self.done) Lead(lock);
  if (self.failure) std::rethrow_exception(self.failure);
}

void GroupCommit::Lead(std::unique_lock<std::mutex>& lock) {
  leading_ = true;
  std::vector<Waiter*> batch(queue_.begin(), queue_.end());
  queue_.clear();
  lock.unlock();
  std::vector<Job> jobs;
  jobs.reserve(batch.size());
  for (Waiter* waiter : batch) jobs.push_back(std::move(waiter->job));
  std::vector<std::exception_ptr> outcomes(batch.size());
  try {
    runBatch_(jobs, outcomes);
  } catch (...) {
    outcomes.assign(batch.size(), std::current_exception());
  }
  lock.lock();
  // The leader is batch's first waiter and needs no wake; the others each get their own.
  for (std::size_t i = 0; i < batch.size(); ++i) {
    batch[i]->failure = outcomes[i];
    batch[i]->done = true;
    if (i > 0) batch[i]->wake.notify_one();
  }
  leading_ = !queue_.empty();
  if (leading_) {
    queue_.front()->leads = true;
    queue_.front()->wake.notify_one();
  }
}

}  // namespace server
