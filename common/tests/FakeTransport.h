#pragma once
// A backend transport for tests: records every call and answers from a
// script, on the client's worker thread. A test can hold calls inside Send
// until it releases them, and wait for calls to arrive.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "common/BackendTransport.h"

namespace Common::testing {

// What the test and the transport share (the client owns the transport).
struct FakeTransportState {
  std::mutex mutex;
  std::condition_variable changed;
  // Every call, in order.
  std::vector<HttpCall> calls;
  // Answers for the next calls, in order; `otherwise` when none is left.
  std::deque<HttpAnswer> answers;
  HttpAnswer otherwise = Answered(200, "{}");
  // While set, calls wait inside Send.
  bool hold = false;

  static HttpAnswer Answered(int status, std::string body) {
    HttpAnswer answer;
    answer.outcome = HttpAnswer::Outcome::Answered;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
  }
  static HttpAnswer Failed(HttpAnswer::Outcome outcome, std::string problem) {
    HttpAnswer answer;
    answer.outcome = outcome;
    answer.problem = std::move(problem);
    return answer;
  }

  // Queues the answer of a later call.
  void Then(HttpAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex);
    answers.push_back(std::move(answer));
  }
  void Hold(bool on) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      hold = on;
    }
    changed.notify_all();
  }
  // The calls so far (a copy: the worker may add more).
  std::vector<HttpCall> Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  // Waits (in real time, at most 5 s) until count calls have arrived.
  bool WaitForCalls(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return calls.size() >= count; });
  }
};

class FakeTransport final : public BackendTransport {
 public:
  explicit FakeTransport(std::shared_ptr<FakeTransportState> state) : state_(std::move(state)) {}

  HttpAnswer Send(const HttpCall& call) override {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->calls.push_back(call);
    state_->changed.notify_all();
    state_->changed.wait(lock, [&] { return !state_->hold; });
    if (state_->answers.empty()) return state_->otherwise;
    HttpAnswer answer = std::move(state_->answers.front());
    state_->answers.pop_front();
    return answer;
  }

 private:
  std::shared_ptr<FakeTransportState> state_;
};

}  // namespace Common::testing
