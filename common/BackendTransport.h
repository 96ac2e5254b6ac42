#pragma once
// How the backend client's requests reach the service: one blocking HTTP
// exchange at a time, called on the client's worker thread, never on the
// main thread. Over the network (CurlTransport) or within this process.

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

}  // namespace Common
