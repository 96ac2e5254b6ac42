#include "server/ServerMain.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <thread>

#include <pthread.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "server/Api.h"
#include "server/Housekeeping.h"
#include "server/HttpServer.h"
#include "server/ServerLog.h"
#include "server/ServerMetrics.h"
#include "server/ServerOptions.h"
#include "server/StoreFactory.h"
#include "server/UtcTime.h"

namespace server {
namespace {

// How often expired sessions are deleted.
constexpr std::chrono::minutes kSessionSweepInterval{10};

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

std::unique_ptr<ServerLog> OpenLog(const std::string& path, LogFormat format) {
  return path.empty() ? std::make_unique<ServerLog>(format) : std::make_unique<ServerLog>(path, format);
}

std::string ShownAddress(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

ApiConfig MakeApiConfig(const ServerOptions& options, ServerLog& log) {
  ApiConfig config;
  config.maxWinningAmount = options.maxWinningAmount;
  config.tokenLifetimeSeconds = options.tokenLifetimeSeconds;
  config.limits = options.limits;
  config.log = [&log](const std::string& line) { log.Write(line); };
  return config;
}

HttpServerConfig MakeHttpConfig(const ServerOptions& options, ServerLog& log) {
  HttpServerConfig config;
  config.host = options.listenHost;
  config.port = options.listenPort;
  config.metricsHost = options.metricsHost;
  config.metricsPort = options.metricsPort;
  config.threads = options.threads;
  config.ioThreads = options.ioThreads;
  config.limits = options.httpLimits;
  config.corsOrigins = options.corsOrigins;
  config.trustedProxies = options.trustedProxies;
  config.requestLog = [&log](const RequestLogRecord& record) { log.Write(record); };
  config.log = [&log](const std::string& line) { log.Write(line); };
  return config;
}

// Serves until a stop signal arrives on this thread: the first drains (the
// requests in flight finish), a second one during the drain stops at once.
void ServeUntilStopped(HttpServer& http, const sigset_t& signals, ServerLog& log, std::chrono::seconds drain) {
  std::atomic<bool> finished = false;
  std::thread serving([&] {
    http.Run();
    finished = true;
  });
  int signal = 0;
  sigwait(&signals, &signal);
  log.Write(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
            ": finishing the requests in flight (at most " + std::to_string(drain.count()) + " s)");
  http.Drain(drain);
  const timespec poll{0, 20'000'000};
  while (!finished) {
    if (sigtimedwait(&signals, nullptr, &poll) > 0) {
      log.Write("stopping at once on a second signal");
      http.Stop();
    }
  }
  serving.join();
}

// SQLite frees a statement's journal after every write, and glibc would hand
// that memory back to the system each time (madvise, which flushes the TLB
// of every core): that cost the writer about half its time per write. Freed
// memory is kept for reuse instead, up to a bound.
void KeepFreedMemory() {
#ifdef __GLIBC__
  constexpr int kTrimThresholdBytes = 64 << 20;
  mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
#endif
}

// The operator's revoke-sessions: the count on standard output, the reason of a failure on standard error.
int RevokeSessions(const ServerOptions& options) {
  std::string error;
  const std::optional<std::int64_t> revoked = RevokePlayerSessions(options.store, *options.revokePlayer, error);
  if (!revoked) {
    std::cerr << "revoke-sessions: " << error << "\n";
    return 1;
  }
  std::cout << "revoked " << *revoked << " session" << (*revoked == 1 ? "" : "s") << " of player "
            << *options.revokePlayer << std::endl;
  return 0;
}

}  // namespace

int RunServer(int argc, char** argv) {
  ServerOptions options;
  if (const auto exitCode = ParseServerOptions(argc, argv, options, std::cout, std::cerr)) return *exitCode;
  if (options.revokePlayer) return RevokeSessions(options);
  KeepFreedMemory();

  // Every thread made from here on leaves the stop signals to sigwait below,
  // and a peer that hangs up never kills the process.
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<ServerLog> log;
  try {
    log = OpenLog(options.logFile, options.logFormat);
  } catch (const std::exception& failure) {
    std::cerr << "--log-file: " << failure.what() << "\n";
    return 1;
  }
  std::string error;
  const std::unique_ptr<ServerStore> store =
      OpenServerStore(options.store, error, [&log](const std::string& line) { log->Write(line); });
  if (!store) {
    log->Write("cannot open the store: " + error);
    if (!options.logFile.empty()) std::cerr << "--store: " << error << "\n";
    return 1;
  }
  Api api(*store, MakeApiConfig(options, *log));
  ServerMetrics metrics(api.RouteNames());
  HttpServer http(api, MakeHttpConfig(options, *log), &metrics);
  metrics.front = [&http] { return http.Figures(); };
  metrics.store = [&store] { return store->Figures(); };
  metrics.storeFailures = [&api] { return api.StoreFailures(); };
  const Housekeeping sessionSweep(kSessionSweepInterval, [&] {
    try {
      const std::int64_t deleted = store->DeleteExpiredSessions(SystemNowUtcMilliseconds());
      if (deleted > 0) log->Write("store: deleted " + std::to_string(deleted) + " expired sessions");
    } catch (const StoreError& failure) {
      log->Write(std::string("store: deleting expired sessions failed: ") + failure.what());
    }
  });
  if (!http.Bind(error)) {
    log->Write(error);
    if (!options.logFile.empty()) std::cerr << "--listen: " << error << "\n";
    return 1;
  }
  const std::string address = ShownAddress(options.listenHost, http.Port());
  if (http.MetricsPort() > 0) log->Write("metrics on " + ShownAddress(options.metricsHost, http.MetricsPort()) + "/metrics");
  log->Write("accepting up to " + std::to_string(http.MaxConnections()) + " connections");
  std::cout << "listening on " << address << std::endl;
  log->Write("listening on " + address);
  ServeUntilStopped(http, signals, *log, std::chrono::seconds(options.drainSeconds));
  log->Write("stopped");
  return 0;
}

}  // namespace server
