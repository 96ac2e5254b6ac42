#pragma once
// The backend transport of the browser build: each exchange goes out through
// the browser's fetch (emscripten_fetch), asynchronously, and its answer comes
// back on the main thread; no thread is needed. One exchange is in flight at
// a time and the rest wait in order. The browser tells a refused or failed
// connection from a time-out only by the time it took, and it shows the page
// an answer from another origin only when the service allows that origin
// (callbreak-server --cors-origin), which must also expose Retry-After.
//
// Reading a finished fetch into an answer is plain C++ and builds everywhere;
// the transport itself only in the browser build.

#include <cstddef>
#include <memory>
#include <string>

#include "common/BackendTransport.h"
#include "engine/MainThreadQueue.h"

#if defined(__EMSCRIPTEN__)
// The browser's fetch in flight (emscripten/fetch.h).
struct emscripten_fetch_t;
#endif

namespace Common {

// What a finished fetch reported.
struct FetchReport {
  // The answer's status; 0 when nothing was answered (no connection, a
  // refused origin, a time-out).
  int status = 0;
  std::string body;
  // The answer's headers as "name: value" lines, as the browser shows them.
  std::string headers;
  // From the start of the exchange to its end.
  double elapsedSeconds = 0;
};

// The most bytes of an answer taken, as over curl.
inline constexpr std::size_t kMaxFetchAnswerBytes = 1 << 20;

// The answer a finished fetch makes for the call: its status, body and
// Retry-After; nothing answered within (about) the call's time-out is a
// time-out, sooner a failed connection; an oversized answer is not taken.
HttpAnswer ReadFetchReport(const FetchReport& report, const HttpCall& call);

// Seconds of a Retry-After header among the lines (the date form is ignored); 0 when none.
int RetryAfterSeconds(const std::string& headerLines);

#if defined(__EMSCRIPTEN__)

class FetchTransport final : public AsyncBackendTransport {
 public:
  // A transport to the service at baseUrl ("http://host:port" or "https://...",
  // optionally with a path prefix); throws std::invalid_argument with the
  // reason when the address is not usable. Answers go to mainThread's queue.
  FetchTransport(std::string baseUrl, engine::MainThreadQueue& mainThread);
  // Drops the exchanges not yet started and every answer not yet handed over;
  // an exchange in flight ends in the browser (at most its time-out) unseen.
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  // Queues the exchange; starts it at once when none is in flight.
  void Send(HttpCall call, HttpDone done) override;

 private:
  // The queue of exchanges, shared with the fetch in flight.
  struct State;
  // Starts the oldest waiting exchange when none is in flight.
  static void StartNext(const std::shared_ptr<State>& state);
  // A fetch ended, answered or not: reads and frees it, hands the answer over, starts the next.
  static void OnFetchEnded(emscripten_fetch_t* fetch);
  // Hands an answer over on a turn of the main thread's queue, unless the transport is gone by then.
  static void Deliver(const std::shared_ptr<State>& state, HttpDone done, HttpAnswer answer);

  std::shared_ptr<State> state_;
};

#endif

}  // namespace Common
