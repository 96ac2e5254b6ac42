#pragma once
// A blocking transport run on a worker thread of its own: the exchanges go
// out one at a time and in order, and each answer is posted to the main
// thread's queue. Each exchange is announced to the queue, so a run in
// virtual time waits for its answer instead of racing it.

#include <memory>
#include <thread>

#include "common/BackendTransport.h"
#include "engine/MainThreadQueue.h"

namespace Common {

class WorkerThreadTransport final : public AsyncBackendTransport {
 public:
  // Starts the worker thread over transport.
  WorkerThreadTransport(std::unique_ptr<BackendTransport> transport, engine::MainThreadQueue& mainThread);
  // Drops the exchanges not yet sent and every answer not yet posted, and
  // waits for the exchange in flight (at most its time-out) to end the worker.
  ~WorkerThreadTransport() override;
  WorkerThreadTransport(const WorkerThreadTransport&) = delete;
  WorkerThreadTransport& operator=(const WorkerThreadTransport&) = delete;

  // Queues the exchange for the worker.
  void Send(HttpCall call, HttpDone done) override;

 private:
  // The queue and the transport, shared with the worker thread.
  struct Worker;
  // The worker thread's loop.
  static void Run(std::shared_ptr<Worker> worker);

  std::shared_ptr<Worker> worker_;
  std::thread thread_;
};

}  // namespace Common
