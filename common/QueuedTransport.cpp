#include "common/QueuedTransport.h"

#include <exception>
#include <utility>

namespace Common {

QueuedTransport::QueuedTransport(std::unique_ptr<BackendTransport> transport, engine::MainThreadQueue& mainThread)
    : state_(std::make_shared<State>(State{std::move(transport)})), mainThread_(mainThread) {}

// The posted turns hold the state weakly: once it is gone they do nothing.
QueuedTransport::~QueuedTransport() = default;

void QueuedTransport::Send(HttpCall call, HttpDone done) {
  engine::MainThreadQueue& mainThread = mainThread_;
  mainThread_.Post([alive = std::weak_ptr<State>(state_), &mainThread, call = std::move(call),
                    done = std::move(done)]() mutable {
    if (const auto state = alive.lock()) Exchange(state, mainThread, call, std::move(done));
  });
}

void QueuedTransport::Exchange(const std::shared_ptr<State>& state, engine::MainThreadQueue& mainThread,
                               const HttpCall& call, HttpDone done) {
  HttpAnswer answer;
  try {
    answer = state->transport->Send(call);
  } catch (const std::exception& error) {
    answer = HttpAnswer{};
    answer.outcome = HttpAnswer::Outcome::ConnectionFailed;
    answer.problem = std::string("the transport failed: ") + error.what();
  }
  // Handed over on the next turn, after the other exchanges asked for on this one: the order holds.
  mainThread.Post([alive = std::weak_ptr<State>(state), done = std::move(done), answer = std::move(answer)] {
    if (alive.lock()) done(answer);
  });
}

}  // namespace Common
