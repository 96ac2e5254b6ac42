#pragma once
// Opens the store an operator names on the command line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/ServerStore.h"

namespace server {

// "sqlite:PATH" opens (or makes) the SQLite file; "postgresql://…" (or
// "postgres://…") connects to PostgreSQL. Returns nullptr with the reason in
// error for another form or a store that cannot be opened; the reason never
// holds a PostgreSQL URL, which may carry a password.
// The store's own lines go to log.
std::unique_ptr<ServerStore> OpenServerStore(const std::string& store, std::string& error, StoreLog log = {});
// Deletes every session of the player in the store named as for
// OpenServerStore, beside the servers that serve it; how many, or nullopt
// with the reason in error (never the URL).
std::optional<std::int64_t> RevokePlayerSessions(const std::string& store, std::int64_t playerId, std::string& error);

}  // namespace server
