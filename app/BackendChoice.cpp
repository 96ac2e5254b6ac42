#include "app/BackendChoice.h"

#include "app/InProcessTransport.h"
#include "common/HttpBackendClient.h"
#include "common/ServiceUrl.h"
#if defined(__EMSCRIPTEN__)
#include "common/FetchTransport.h"
#else
#include "common/CurlTransport.h"
#endif

namespace app {
namespace {

// In the browser the page's address gives the server for that visit alone
// (the next visit without it uses the default); elsewhere the command line's
// choice is remembered for later runs.
#if defined(__EMSCRIPTEN__)
constexpr bool kRemembersTheServer = false;
#else
constexpr bool kRemembersTheServer = true;
#endif

// The in-process server's file in the data folder.
constexpr const char* kLocalBackendFile = "backend.db";

void Remember(engine::KeyValueStore& store, const BackendOptions& options) {
  if (options.backend && kRemembersTheServer) {
    if (*options.backend == kLocalBackend)
      store.DeleteKey(BackendSettingKeys::Url);
    else
      store.SetString(BackendSettingKeys::Url, *options.backend);
  }
  if (options.offline) {
    if (*options.offline)
      store.SetInt(BackendSettingKeys::Offline, 1);
    else
      store.DeleteKey(BackendSettingKeys::Offline);
  }
}

// The remembered URL (or, where nothing is remembered, the one given), checked
// as it comes in; empty for the local server.
std::string ChosenUrl(engine::Engine& engine, const BackendOptions& options) {
  std::optional<std::string> url;
  if (kRemembersTheServer) url = engine.Store().GetString(BackendSettingKeys::Url);
  else if (options.backend && *options.backend != kLocalBackend) url = options.backend;
  if (!url) return {};
  std::string why;
  if (Common::IsUsableServiceUrl(*url, why)) return *url;
  engine.log.Error(std::string("backend: the ") + (kRemembersTheServer ? "remembered" : "given") +
                   " server address cannot be used (" + why + "); using the local server");
  return {};
}

// The transport to the server at url, over the network.
std::unique_ptr<Common::AsyncBackendTransport> RemoteTransport(engine::Engine& engine, const std::string& url) {
#if defined(__EMSCRIPTEN__)
  return std::make_unique<Common::FetchTransport>(url, engine.mainThread);
#else
  return Common::RunOffTheMainPath(std::make_unique<Common::CurlTransport>(url), engine.mainThread);
#endif
}

// The server inside the game, on its file in the data folder: its exchanges
// run on a worker thread, or from the main thread's queue where there are no
// threads (a browser), answered on a later turn either way.
std::unique_ptr<Common::AsyncBackendTransport> LocalTransport(engine::Engine& engine,
                                                              const std::filesystem::path& dataDir) {
  if (dataDir.empty()) {
    engine.log.Info("backend: no data folder for the local server; playing offline");
    return nullptr;
  }
  return Common::RunOffTheMainPath(InProcessTransport::Open(dataDir / kLocalBackendFile, engine), engine.mainThread);
}

std::unique_ptr<Common::AsyncBackendTransport> MakeTransport(engine::Engine& engine,
                                                             const std::filesystem::path& dataDir,
                                                             const BackendOptions& options) {
  if (const std::string url = ChosenUrl(engine, options); !url.empty()) {
    engine.log.Info("backend: the server at " + url);
    return RemoteTransport(engine, url);
  }
  return LocalTransport(engine, dataDir);
}

}  // namespace

std::unique_ptr<Common::BackendClient> MakeBackendClient(engine::Engine& engine, const std::filesystem::path& dataDir,
                                                         const BackendOptions& options) {
  Remember(engine.Store(), options);
  Common::HttpBackendSettings settings;
  settings.forceOffline = engine.Store().HasKey(BackendSettingKeys::Offline);
  if (settings.forceOffline) engine.log.Info("backend: forced offline");
  if (!options.offlineThisRun.empty()) {
    engine.log.Error("backend: offline this run: " + options.offlineThisRun);
    settings.forceOffline = true;
  }
  std::unique_ptr<Common::AsyncBackendTransport> transport;
  if (!settings.forceOffline) transport = MakeTransport(engine, dataDir, options);
  // Without a transport nothing can be sent: the client stays offline.
  if (!transport) settings.forceOffline = true;
  return std::make_unique<Common::HttpBackendClient>(engine, std::move(transport), settings);
}

}  // namespace app
