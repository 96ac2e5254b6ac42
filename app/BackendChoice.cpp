#include "app/BackendChoice.h"

#include "common/HttpBackendClient.h"
#ifndef __EMSCRIPTEN__
#include "app/InProcessTransport.h"
#include "common/CurlTransport.h"
#endif

namespace app {
namespace {

void Remember(engine::KeyValueStore& store, const BackendOptions& options) {
  if (options.backend) {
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

#ifndef __EMSCRIPTEN__
// The in-process server's file in the data folder.
constexpr const char* kLocalBackendFile = "backend.db";

// The remembered URL, checked as it comes out of the store; empty for the local server.
std::string RememberedUrl(engine::Engine& engine) {
  const auto url = engine.Store().GetString(BackendSettingKeys::Url);
  if (!url) return {};
  std::string why;
  if (Common::CurlTransport::IsUsableUrl(*url, why)) return *url;
  engine.log.Error("backend: the remembered server address cannot be used (" + why + "); using the local server");
  return {};
}

std::unique_ptr<Common::BackendTransport> MakeTransport(engine::Engine& engine, const std::filesystem::path& dataDir) {
  if (const std::string url = RememberedUrl(engine); !url.empty()) {
    engine.log.Info("backend: the server at " + url);
    return std::make_unique<Common::CurlTransport>(url);
  }
  if (dataDir.empty()) {
    engine.log.Info("backend: no data folder for the local server; playing offline");
    return nullptr;
  }
  return InProcessTransport::Open(dataDir / kLocalBackendFile, engine);
}
#else
// The web build has neither libcurl nor the server's store: without a
// transport of its own the client stays offline.
std::unique_ptr<Common::BackendTransport> MakeTransport(engine::Engine& engine, const std::filesystem::path&) {
  engine.log.Info("backend: no transport in the web build; playing offline");
  return nullptr;
}
#endif

}  // namespace

std::unique_ptr<Common::BackendClient> MakeBackendClient(engine::Engine& engine, const std::filesystem::path& dataDir,
                                                         const BackendOptions& options) {
  Remember(engine.Store(), options);
  Common::HttpBackendSettings settings;
  settings.forceOffline = engine.Store().HasKey(BackendSettingKeys::Offline);
  if (settings.forceOffline) engine.log.Info("backend: forced offline");
  std::unique_ptr<Common::BackendTransport> transport;
  if (!settings.forceOffline) transport = MakeTransport(engine, dataDir);
  // Without a transport nothing can be sent: the client stays offline.
  if (!transport) settings.forceOffline = true;
  return std::make_unique<Common::HttpBackendClient>(engine, std::move(transport), settings);
}

}  // namespace app
