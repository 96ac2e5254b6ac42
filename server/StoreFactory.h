#pragma once
// Opens the store an operator names on the command line.

#include <memory>
#include <string>

#include "server/ServerStore.h"

namespace server {

// "sqlite:PATH" opens (or makes) the SQLite file; "postgresql://…" (or
// "postgres://…") connects to PostgreSQL. Returns nullptr with the reason in
// error for another form or a store that cannot be opened; the reason never
// holds a PostgreSQL URL, which may carry a password.
// The store's own lines go to log.
std::unique_ptr<ServerStore> OpenServerStore(const std::string& store, std::string& error, StoreLog log = {});

}  // namespace server
