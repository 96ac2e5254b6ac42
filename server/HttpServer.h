#pragma once
// The API over the HTTP front (HttpFront): each whole request becomes an
// ApiRequest (its path and query decoded, the token, the client's address,
// the body) and the API's answer goes back as JSON. Pages served from the
// origins it is given may call it from a browser (CORS); any other origin
// gets no CORS headers, so the browser keeps the answer from the page. Each
// answer, the front's own refusals too, gives one log record and one count
// in the metrics, which a listening address of their own serves as
// GET /metrics.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/HttpFront.h"
#include "server/ServerLog.h"

namespace server {

class Api;
class ServerMetrics;

// Where and how the server listens.
struct HttpServerConfig {
  // An IPv4 or IPv6 address; loopback unless an operator opens it up.
  std::string host = "127.0.0.1";
  // 0 picks a free port (see HttpServer::Port).
  int port = 8080;
  // Where GET /metrics is answered; no metrics listener when metricsPort is -1.
  std::string metricsHost = "127.0.0.1";
  int metricsPort = -1;
  // I/O threads and API workers; 0: the front's defaults.
  int ioThreads = 0;
  int threads = 0;
  HttpLimits limits;
  // Takes one record per answer (method, path, status, time), never a secret.
  std::function<void(const RequestLogRecord&)> requestLog;
  // Takes the front's own lines (the connection cap reached, accepts failing).
  std::function<void(const std::string&)> log;
  // Exact origins ("http://127.0.0.1:8080") whose pages may call the API; none: no CORS headers.
  std::vector<std::string> corsOrigins;
  // Peers whose X-Forwarded-For names the client (a reverse proxy's addresses); none: the peer is the client.
  std::vector<std::string> trustedProxies;
};

// The methods a page may use, answered to a preflight.
inline constexpr const char* kCorsAllowedMethods = "GET, POST";
// The request headers a page may send, answered to a preflight.
inline constexpr const char* kCorsAllowedHeaders = "Authorization, Content-Type";
// Seconds a browser may keep a preflight's answer.
inline constexpr int kCorsMaxAgeSeconds = 600;

class HttpServer {
 public:
  // metrics, when given, counts every answer and is what /metrics shows; it must outlive the server.
  HttpServer(Api& api, HttpServerConfig config, ServerMetrics* metrics = nullptr);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens on the address (and the metrics address); false with the reason when it cannot.
  bool Bind(std::string& error);
  // The port bound (the one picked when the config asked for 0).
  int Port() const;
  // The metrics listener's port; 0 when there is none.
  int MetricsPort() const;
  // Accepts and answers requests until Stop, or until a Drain finished; call after a successful Bind.
  void Run();
  // Stops listening, lets the requests in flight finish, then ends Run; safe from any thread.
  void Drain(std::chrono::milliseconds deadline);
  // Ends Run at once; safe from any thread.
  void Stop();
  // The front's counters.
  HttpFrontFigures Figures() const;
  // The connection cap in force.
  std::size_t MaxConnections() const;

 private:
  class ApiService;
  class MetricsService;

  HttpServerConfig config_;
  std::unique_ptr<ApiService> apiService_;
  std::unique_ptr<MetricsService> metricsService_;
  HttpFront front_;
  int port_ = 0;
  int metricsPort_ = 0;
};

}  // namespace server
