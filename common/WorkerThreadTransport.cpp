#include "common/WorkerThreadTransport.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

namespace Common {

struct WorkerThreadTransport::Worker {
  // One exchange waiting for the worker.
  struct Job {
    HttpCall call;
    HttpDone done;
  };

  Worker(std::unique_ptr<BackendTransport> t, engine::MainThreadQueue& queue)
      : transport(std::move(t)), mainThread(queue) {}

  std::unique_ptr<BackendTransport> transport;
  engine::MainThreadQueue& mainThread;
  std::mutex mutex;
  std::condition_variable wake;
  // Oldest first.
  std::deque<Job> jobs;
  // Set by the destructor: nothing more is sent or posted.
  bool stopped = false;
};

WorkerThreadTransport::WorkerThreadTransport(std::unique_ptr<BackendTransport> transport,
                                             engine::MainThreadQueue& mainThread)
    : worker_(std::make_shared<Worker>(std::move(transport), mainThread)) {
  thread_ = std::thread(Run, worker_);
}

WorkerThreadTransport::~WorkerThreadTransport() {
  std::deque<Worker::Job> dropped;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->stopped = true;
    dropped.swap(worker_->jobs);
  }
  for (std::size_t i = 0; i < dropped.size(); ++i) worker_->mainThread.DropAnnounced();
  worker_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WorkerThreadTransport::Run(std::shared_ptr<Worker> worker) {
  std::unique_lock<std::mutex> lock(worker->mutex);
  for (;;) {
    worker->wake.wait(lock, [&] { return worker->stopped || !worker->jobs.empty(); });
    if (worker->stopped) return;
    Worker::Job job = std::move(worker->jobs.front());
    worker->jobs.pop_front();
    lock.unlock();
    HttpAnswer answer;
    try {
      answer = worker->transport->Send(job.call);
    } catch (const std::exception& error) {
      answer = HttpAnswer{};
      answer.outcome = HttpAnswer::Outcome::ConnectionFailed;
      answer.problem = std::string("the transport failed: ") + error.what();
    }
    lock.lock();
    // Posting under the lock: once the destructor has set stopped, nothing more arrives.
    if (worker->stopped) {
      worker->mainThread.DropAnnounced();
      return;
    }
    // An answer posted but not yet run when the transport goes is dropped too.
    worker->mainThread.PostAnnounced(
        [alive = std::weak_ptr<Worker>(worker), done = std::move(job.done), answer = std::move(answer)] {
          if (alive.lock()) done(answer);
        });
  }
}

void WorkerThreadTransport::Send(HttpCall call, HttpDone done) {
  // Announced, so a run in virtual time waits for the answer instead of racing it.
  worker_->mainThread.Announce();
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->jobs.push_back(Worker::Job{std::move(call), std::move(done)});
  }
  worker_->wake.notify_one();
}

}  // namespace Common
