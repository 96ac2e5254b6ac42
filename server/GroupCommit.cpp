#include "server/GroupCommit.h"

namespace server {

// A caller's job while it waits, on the caller's own stack.
struct GroupCommit::Waiter {
  Job job;
  std::exception_ptr failure;
  bool done = false;
};

GroupCommit::GroupCommit(BatchRunner runBatch) : runBatch_(std::move(runBatch)) {}

void GroupCommit::Run(Job job) {
  Waiter self;
  self.job = std::move(job);
  std::unique_lock lock(mutex_);
  queue_.push_back(&self);
  // Wait while another leader commits; lead when the store is free.
  wake_.wait(lock, [&] { return self.done || !leading_; });
  if (!self.done) {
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
    for (std::size_t i = 0; i < batch.size(); ++i) {
      batch[i]->failure = outcomes[i];
      batch[i]->done = true;
    }
    leading_ = false;
    wake_.notify_all();
  }
  if (self.failure) std::rethrow_exception(self.failure);
}

}  // namespace server
