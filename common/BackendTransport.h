#pragma once
// How the backend client's requests reach the service. A BackendTransport
// makes one blocking HTTP exchange at a time, never on the main thread: over
// the network (CurlTransport) or within this process. The client itself talks
// to an AsyncBackendTransport, which starts an exchange and hands its answer to
// the main thread later: a blocking transport on a worker thread
// (WorkerThreadTransport), the same from the main thread's queue where there
// are no threads (QueuedTransport), or the browser's fetch (FetchTransport).

#include <functional>
#include <string>

namespace Common {

// One request: method, path with its query, the session's token and a JSON body.
struct HttpCall {
  std::string method = "GET";
  // E.g. "/v1/leaderboards/BronzeOne?start=0&max=30".
  std::string pathAndQuery;
  // Sent as "Authorization: Bearer <token>" when not empty; a secret, never logged.
  std::string bearerToken;
  std::string body;
  // No answer within this time is a time-out.
  double timeoutSeconds = 10;
};

// What came back.
struct HttpAnswer {
  enum class Outcome {
    Answered,          // status and body hold the service's answer
    ConnectionFailed,  // the service could not be reached; nothing was sent
    TimedOut,          // sent, but no whole answer in time: it may have been applied
  };
  Outcome outcome = Outcome::ConnectionFailed;
  int status = 0;
  std::string body;
  // Seconds from a 429's Retry-After; 0 when absent.
  int retryAfterSeconds = 0;
  // For the log, when not answered.
  std::string problem;
};

class BackendTransport {
 public:
  virtual ~BackendTransport() = default;
  // Sends the call and waits for its answer; safe from one worker thread.
  virtual HttpAnswer Send(const HttpCall& call) = 0;
};

// Runs on the main thread with an exchange's answer.
using HttpDone = std::function<void(const HttpAnswer&)>;

class AsyncBackendTransport {
 public:
  // Drops the exchanges not yet answered: their done never runs.
  virtual ~AsyncBackendTransport() = default;
  // Starts the exchange and returns at once; done runs later on the main
  // thread (never from inside Send), the answers in the order of the calls.
  virtual void Send(HttpCall call, HttpDone done) = 0;
};

}  // namespace Common
