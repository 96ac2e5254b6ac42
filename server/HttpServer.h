#pragma once
// The API over HTTP/1.1 (cpp-httplib): a pool of request threads, keep-alive,
// no Nagle delay, bodies up to 64 KiB, JSON answers for every error the HTTP
// layer makes itself, and one log line per request. Pages served from the
// origins it is given may call it from a browser (CORS); any other origin
// gets no CORS headers, so the browser keeps the answer from the page.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace server {

class Api;

// Where and how the server listens.
struct HttpServerConfig {
  // An IPv4 or IPv6 address; loopback unless an operator opens it up.
  std::string host = "127.0.0.1";
  // 0 picks a free port (see HttpServer::Port).
  int port = 8080;
  // Request threads; 0: DefaultHttpThreads().
  int threads = 0;
  // Takes one line per request: method, path, status, microseconds taken.
  std::function<void(const std::string&)> log;
  // Exact origins ("http://127.0.0.1:8080") whose pages may call the API; none: no CORS headers.
  std::vector<std::string> corsOrigins;
};

// The methods a page may use, answered to a preflight.
inline constexpr const char* kCorsAllowedMethods = "GET, POST";
// The request headers a page may send, answered to a preflight.
inline constexpr const char* kCorsAllowedHeaders = "Authorization, Content-Type";
// Seconds a browser may keep a preflight's answer.
inline constexpr int kCorsMaxAgeSeconds = 600;

// Four times the hardware threads, at least 128: a keep-alive connection holds
// a thread while it stays open, so the pool is sized for many clients at once.
int DefaultHttpThreads();

class HttpServer {
 public:
  HttpServer(Api& api, HttpServerConfig config);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens on the address; false with the reason when it cannot.
  bool Bind(std::string& error);
  // The port bound (the one picked when the config asked for 0).
  int Port() const;
  // Accepts and answers requests until Stop; call after a successful Bind.
  void Run();
  // Makes Run return once the requests being answered are done; safe from any thread.
  void Stop();

 private:
  void Configure();
  // Whether origin is one of the configured CORS origins.
  bool IsCorsOrigin(const std::string& origin) const;

  Api& api_;
  HttpServerConfig config_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
};

}  // namespace server
