#pragma once
// The server's HTTP/1.1 front, event-driven on Boost.Beast over Boost.Asio:
// a few I/O threads read and write every connection, and a pool of workers
// runs each whole request's service (the API, which may wait on its store),
// so a connection costs memory, not a thread, however slow or idle it is.
// Between events an I/O thread, like a worker, watches for more for a moment
// before it sleeps: under a steady load the hand-overs between them then
// wake no sleeping thread (an idle server sleeps; about 0.6 % of a core).
//
// What the front holds a client to, each a setting (HttpLimits):
// - header bytes and header count (431; a request line alone over the byte
//   cap is 414), the body (413 as soon as the stated length is read, or as
//   soon as a chunked body passes it);
// - a deadline for a request's headers from its first byte, one for its
//   body, an idle deadline between requests of a kept-alive connection, and
//   one for writing an answer; a connection past one is closed;
// - a cap on open connections: the excess is answered 503 and closed;
// - strict framing (RFC 9112): a repeated or malformed Content-Length, a
//   Content-Length beside Transfer-Encoding, a transfer coding that does not
//   end in chunked (or any on HTTP/1.0), a missing or repeated Host on
//   HTTP/1.1, bad line endings and a version but 1.0 and 1.1 are 400 (a
//   folded line is unfolded, as RFC 9112 allows); another coding than
//   chunked is 501, an unknown Expect 417. After any of these the
//   connection closes once the answer is sent.
// Pipelined requests are read one after another and answered in order; a
// client that half-closes after its request still gets the answer. Closing
// after an error answer reads and drops what the client still sends for a
// moment, so that the answer is not lost to a reset.
//
// Drain (SIGTERM): listening stops, idle connections close, requests already
// being read or answered finish (their answers say Connection: close), and
// Run returns once none is left or the deadline passed.
//
// A service sees a request through HttpRequestView, never through Beast, so
// only this front's source compiles Boost. A WebSocket endpoint would take
// its upgrade request here before the service and keep the connection; a
// folder of static files would be a service of its own beside the API's.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// What the front allows a client; each is a server option.
struct HttpLimits {
  // Bytes of the request line and header fields together.
  std::size_t maxHeaderBytes = 16 * 1024;
  // Header fields of one request.
  std::size_t maxHeaderFields = 100;
  // Bytes of a request's body (stated or chunked).
  std::size_t maxBodyBytes = 64 * 1024;
  // From a request's first byte to the end of its headers.
  std::chrono::milliseconds headerTimeout{10'000};
  // From the end of the headers to the end of the body.
  std::chrono::milliseconds bodyTimeout{20'000};
  // A kept-alive connection waiting for its next request.
  std::chrono::milliseconds idleTimeout{60'000};
  // Writing one answer.
  std::chrono::milliseconds writeTimeout{20'000};
  // Open connections at once; more are answered 503 and closed. 0: as many
  // as the process's file limit leaves room for (see DefaultMaxConnections).
  std::size_t maxConnections = 0;
};

// A whole request as the front read it. Valid only during the call that gets it.
class HttpRequestView {
 public:
  virtual ~HttpRequestView() = default;
  // "GET", "POST", … as sent.
  virtual std::string_view Method() const = 0;
  // The request target as sent (path and query; an absolute form's path only).
  virtual std::string_view Target() const = 0;
  // The first header field of the name (any case); empty when absent.
  virtual std::string_view Header(std::string_view name) const = 0;
  // The body, at most HttpLimits::maxBodyBytes.
  virtual const std::string& Body() const = 0;
  // The peer's IP address as text ("203.0.113.7", "2001:db8::1").
  virtual const std::string& PeerAddress() const = 0;
};

// An answer to send.
struct HttpAnswer {
  HttpAnswer() = default;
  HttpAnswer(int answerStatus, std::string answerBody = {}) : status(answerStatus), body(std::move(answerBody)) {}

  int status = 200;
  std::string body;
  // Sent unless the body is empty.
  std::string contentType = "application/json";
  // More header fields (the front writes Content-Length, Connection and Date itself).
  std::vector<std::pair<std::string, std::string>> headers;
  // The service's own mark of the answer (the API's route), handed back to Sent; -1 for the front's refusals.
  int mark = -1;
};

// What answers the requests of one listening address.
class HttpService {
 public:
  virtual ~HttpService() = default;
  // The answer to a whole request. Runs on a worker, never on an I/O thread: it may wait.
  virtual HttpAnswer Answer(const HttpRequestView& request) = 0;
  // Called on an I/O thread with every answer before it is sent, the front's
  // own refusals too (request is null when its headers could not be read).
  virtual void Decorate(const HttpRequestView* request, HttpAnswer& answer) = 0;
  // Called on an I/O thread once an answer was written (or failed to be):
  // its status and mark, and the time from the end of the request's headers.
  virtual void Sent(const HttpRequestView* request, int status, int mark, std::chrono::microseconds took) = 0;
};

// How the front runs.
struct HttpFrontConfig {
  // I/O threads; 0: DefaultIoThreads().
  int ioThreads = 0;
  // Workers that run services; 0: DefaultWorkerThreads().
  int workerThreads = 0;
  HttpLimits limits;
  // Takes the front's own lines (the connection cap reached, accepts failing).
  std::function<void(const std::string&)> log;
};

// Half the hardware threads, 1 to 8.
int DefaultIoThreads();
// Four times the hardware threads, at least 128: requests wait on the store
// (a group commit gathers the writes of many at once).
int DefaultWorkerThreads();
// The process's open-file limit (raised to its hard limit first) less room
// for the store's connections and files.
std::size_t DefaultMaxConnections();

// The front's counters, read by /metrics.
struct HttpFrontFigures {
  std::int64_t openConnections = 0;
  // Connections answered 503 because the cap was reached.
  std::int64_t refusedConnections = 0;
  // Connections closed for passing a deadline.
  std::int64_t timedOutConnections = 0;
};

class HttpFront {
 public:
  explicit HttpFront(HttpFrontConfig config);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Listens on host:port (port 0: a free one) for the service, which must
  // outlive the front; the port bound, or 0 with the reason in error. Before Run.
  int Listen(const std::string& host, int port, HttpService& service, std::string& error);
  // Serves until Stop, or until a Drain has finished; returns once every
  // thread of the front has ended (services called meanwhile have returned).
  void Run();
  // Stops listening and lets the requests in flight finish, then ends Run;
  // what is left after the deadline is closed. Safe from any thread, also before Run.
  void Drain(std::chrono::milliseconds deadline);
  // Ends Run at once, closing every connection. Safe from any thread, also before Run.
  void Stop();
  // The connection cap in force.
  std::size_t MaxConnections() const;
  HttpFrontFigures Figures() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace server
