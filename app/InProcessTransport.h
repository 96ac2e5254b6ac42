#pragma once
// The backend run inside the game: the server's own API over its SQLite store
// in the data folder, reached by a call instead of a socket. Requests and
// answers are the same HTTP exchanges a remote callbreak-server speaks, so the
// client cannot tell the two apart, and the player's leaderboard is kept
// without any server set up.

#include <filesystem>
#include <memory>
#include <string>

#include "common/BackendTransport.h"
#include "engine/Engine.h"
#include "server/Api.h"
#include "server/ServerStore.h"

namespace app {

class InProcessTransport final : public Common::BackendTransport {
 public:
  // The API over the given store.
  explicit InProcessTransport(std::unique_ptr<server::ServerStore> store);
  // The backend on the file; a damaged file is kept aside (logged) and a new
  // one made. nullptr, logged, when no file can be used. The store's own
  // lines, written wherever the exchange runs (the client's worker thread, or
  // the main thread's queue), reach the log on a later turn of the main thread.
  static std::unique_ptr<InProcessTransport> Open(const std::filesystem::path& file, engine::Engine& engine);

  // Hands the exchange to the API; it never fails to connect.
  Common::HttpAnswer Send(const Common::HttpCall& call) override;

 private:
  std::unique_ptr<server::ServerStore> store_;
  server::Api api_;
};

// The request as the HTTP front would hand it to the API: the path and the
// query's parameters percent-decoded, the token as its header.
server::ApiRequest ToApiRequest(const Common::HttpCall& call);

}  // namespace app
