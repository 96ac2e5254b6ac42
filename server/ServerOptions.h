#pragma once
// The server's command line: where it listens, which store it opens, its
// threads, limits and log, and the operator's command revoke-sessions.
// Declared once in ServerOptions.cpp; --help is generated from that list.

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "server/ApiConfig.h"
#include "server/HttpFront.h"
#include "server/ServerLog.h"

namespace server {

struct ServerOptions {
  // The address and port to listen on (port 0: any free port).
  std::string listenHost = "127.0.0.1";
  int listenPort = 8080;
  // Where GET /metrics is answered; metricsPort -1: nowhere.
  std::string metricsHost;
  int metricsPort = -1;
  // "sqlite:PATH" or "postgresql://…".
  std::string store = "sqlite:callbreak-server.db";
  // API workers; 0: four times the hardware threads, at least 128.
  int threads = 0;
  // Threads that read and write the connections; 0: half the hardware threads, 1 to 8.
  int ioThreads = 0;
  // What a client is allowed: header and body sizes, deadlines, open connections.
  HttpLimits httpLimits;
  // How long a stop signal waits for the requests in flight.
  int drainSeconds = 15;
  // Peers whose X-Forwarded-For is believed (canonical addresses).
  std::vector<std::string> trustedProxies;
  std::int64_t maxWinningAmount = ApiConfig{}.maxWinningAmount;
  std::int64_t tokenLifetimeSeconds = ApiConfig{}.tokenLifetimeSeconds;
  // In RequestKind's order.
  std::array<RateLimit, kRequestKindCount> limits = ApiConfig{}.limits;
  // Empty: standard error.
  std::string logFile;
  LogFormat logFormat = LogFormat::Text;
  // Origins whose pages may call the API from a browser; none by default.
  std::vector<std::string> corsOrigins;
  // revoke-sessions --player ID: delete that player's sessions in the store and exit, serving nothing.
  std::optional<std::int64_t> revokePlayer;
};

// Reads the command line into options. nullopt: go on and serve; otherwise
// the process's exit code, after the help (0) or an error naming the option (2)
// was written to out or err.
std::optional<int> ParseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::ostream& out,
                                      std::ostream& err);
// "ADDR:PORT" (an IPv6 address in brackets) into host and port; false with the reason.
bool ParseListenAddress(const std::string& text, std::string& host, int& port, std::string& error);
// Whether text is one exact origin, "http://host[:port]" or "https://host[:port]"
// as a browser sends it (no path, no "*"); false with the reason.
bool CheckCorsOrigin(const std::string& text, std::string& error);
// "COUNT/SECONDS" into a limit; false with the reason.
bool ParseRateLimit(const std::string& text, RateLimit& limit, std::string& error);

}  // namespace server
