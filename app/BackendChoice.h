#pragma once
// Which backend the game (or the simulator) talks to: by default the server
// run inside the game on a file in its data folder; a callbreak-server at a
// URL when one is set; nothing at all while forced offline. A choice given on
// the command line is remembered in the store for later runs, except the
// server's address in the browser build, which the page's own address gives
// for each visit.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/BackendClient.h"
#include "engine/Engine.h"

namespace app {

// What the command line said; nullopt leaves the remembered setting.
struct BackendOptions {
  // A URL, or "local" for the server inside the game.
  std::optional<std::string> backend;
  // Forced offline (true) or free to go online (false).
  std::optional<bool> offline;
  // Why this run stays offline whatever is remembered (the device's identity
  // cannot be read); empty when nothing keeps it offline. Not remembered.
  std::string offlineThisRun;
};

// The remembered settings, in the engine's store.
struct BackendSettingKeys {
  // The URL of the server to use; absent for the server inside the game.
  static constexpr const char* Url = "BackendUrlKey";
  // 1 while forced offline; absent otherwise.
  static constexpr const char* Offline = "BackendOfflineKey";
};

// The "local" value of --backend.
inline constexpr const char* kLocalBackend = "local";

// Remembers what the options give, then makes the client of the remembered
// choice; the in-process server keeps its file in dataDir (none: offline).
std::unique_ptr<Common::BackendClient> MakeBackendClient(engine::Engine& engine, const std::filesystem::path& dataDir,
                                                         const BackendOptions& options);

}  // namespace app
