#pragma once
// A blocking transport run from the main thread's queue, for where there are
// no threads (the browser): each exchange is made on a turn of the queue after
// the one that asked for it, and its answer is handed over on the turn after
// that, as a worker thread's would be. Nothing is re-entrant: the caller's
// turn always ends before its exchange starts. Fit for a transport that
// answers quickly and never waits on the network (the in-process backend).

#include <memory>

#include "common/BackendTransport.h"
#include "engine/MainThreadQueue.h"

namespace Common {

class QueuedTransport final : public AsyncBackendTransport {
 public:
  // Makes transport's exchanges from mainThread's queue.
  QueuedTransport(std::unique_ptr<BackendTransport> transport, engine::MainThreadQueue& mainThread);
  // Drops the exchanges not yet made and the answers not yet handed over.
  ~QueuedTransport() override;
  QueuedTransport(const QueuedTransport&) = delete;
  QueuedTransport& operator=(const QueuedTransport&) = delete;

  // Posts the exchange to the queue.
  void Send(HttpCall call, HttpDone done) override;

 private:
  // What the posted turns reach while the transport lives.
  struct State {
    std::unique_ptr<BackendTransport> transport;
  };
  // Makes the exchange and posts its answer (a turn of the queue).
  static void Exchange(const std::shared_ptr<State>& state, engine::MainThreadQueue& mainThread, const HttpCall& call,
                       HttpDone done);

  std::shared_ptr<State> state_;
  engine::MainThreadQueue& mainThread_;
};

}  // namespace Common
