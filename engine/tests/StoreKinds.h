#pragma once
// Each kind of store for the cases every store must pass: the one in memory,
// and SQLite's in a scratch folder.

#include <memory>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/MemoryStore.h"
#include "engine/SqliteStore.h"
#include "engine/tests/ScratchDir.h"

namespace engine::testing {

// A new store of the kind.
template <typename Store>
std::unique_ptr<KeyValueStore> MakeStore(const scratch::ScratchDir& dir, Log& log);

template <>
inline std::unique_ptr<KeyValueStore> MakeStore<MemoryStore>(const scratch::ScratchDir&, Log& log) {
  return std::make_unique<MemoryStore>(log);
}

template <>
inline std::unique_ptr<KeyValueStore> MakeStore<SqliteStore>(const scratch::ScratchDir& dir, Log& log) {
  return SqliteStore::Open(dir.Path() / "store.db", log);
}

}  // namespace engine::testing
