#include "app/InProcessTransport.h"

#include <exception>

#include "engine/KeepAside.h"
#include "server/RequestTarget.h"
#include "server/SqliteServerStore.h"

namespace app {
namespace {

std::unique_ptr<server::ServerStore> OpenStore(const std::filesystem::path& file, engine::Engine& engine) {
  auto& mainThread = engine.mainThread;
  auto& log = engine.log;
  return std::make_unique<server::SqliteServerStore>(file.string(), [&mainThread, &log](const std::string& line) {
    mainThread.Post([&log, line] { log.Info("backend: " + line); });
  });
}

// The built-in server serves this device alone: the per-account limits that
// guard a shared server would only hold back a run in virtual time, whose
// minutes pass in milliseconds (the simulator's uploads and reports).
server::ApiConfig LocalConfig() {
  server::ApiConfig config;
  config.limits.fill(server::RateLimit{1'000'000, 1});
  return config;
}

}  // namespace

server::ApiRequest ToApiRequest(const Common::HttpCall& call) {
  server::ApiRequest request;
  request.method = call.method;
  server::ReadRequestTarget(call.pathAndQuery, request);
  if (!call.bearerToken.empty()) request.authorization = "Bearer " + call.bearerToken;
  request.body = call.body;
  return request;
}

InProcessTransport::InProcessTransport(std::unique_ptr<server::ServerStore> store)
    : store_(std::move(store)), api_(*store_, LocalConfig()) {}

std::unique_ptr<InProcessTransport> InProcessTransport::Open(const std::filesystem::path& file, engine::Engine& engine) {
  engine::Log& log = engine.log;
  try {
    return std::make_unique<InProcessTransport>(OpenStore(file, engine));
  } catch (const server::StoreError& error) {
    log.Error("backend: cannot use " + file.string() + " (" + error.what() + ")");
    if (error.kind != server::StoreError::Kind::ForeignFile) {
      log.Info("backend: playing offline this run");
      return nullptr;
    }
  } catch (const std::exception& error) {
    // E.g. a build without threads where the store wants one: no local server, no crash.
    log.Error("backend: cannot run the local server on " + file.string() + " (" + error.what() + "); playing offline");
    return nullptr;
  }
  // A damaged file holds no progress (that is on the device): keep it for a look, start anew.
  if (!engine::KeepAside(file, "damaged", {"-wal", "-shm", "-journal"}, log)) return nullptr;
  try {
    auto transport = std::make_unique<InProcessTransport>(OpenStore(file, engine));
    log.Info("backend: started a new " + file.string());
    return transport;
  } catch (const server::StoreError& error) {
    log.Error("backend: cannot make " + file.string() + " either (" + error.what() + "); playing offline");
    return nullptr;
  }
}

Common::HttpAnswer InProcessTransport::Send(const Common::HttpCall& call) {
  const server::ApiResponse response = api_.Handle(ToApiRequest(call));
  Common::HttpAnswer answer;
  answer.outcome = Common::HttpAnswer::Outcome::Answered;
  answer.status = response.status;
  answer.body = response.body;
  answer.retryAfterSeconds = response.retryAfterSeconds.value_or(0);
  return answer;
}

}  // namespace app
