#pragma once
// An in-memory store that counts its writes, for tests of what a change stores.

#include <string_view>

#include "engine/MemoryStore.h"

namespace engine::testing {

class CountingStore final : public MemoryStore {
 public:
  using MemoryStore::MemoryStore;

  void SetInt(std::string_view key, int value) override {
    ++writes;
    MemoryStore::SetInt(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    ++writes;
    MemoryStore::SetString(key, value);
  }
  void DeleteKey(std::string_view key) override {
    ++writes;
    MemoryStore::DeleteKey(key);
  }

  // Writes and deletions so far.
  int writes = 0;
};

}  // namespace engine::testing
