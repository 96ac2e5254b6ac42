#pragma once
// A store that forwards to one that outlives it, so that a test can give the
// same device store to a second run of the game, as a restart would.

#include <optional>
#include <string>
#include <string_view>

#include "engine/KeyValueStore.h"

namespace Common::testing {

class ForwardingStore final : public engine::KeyValueStore {
 public:
  // Forwards to target, which must outlive this store.
  explicit ForwardingStore(engine::KeyValueStore& target) : target_(target) {}

  using KeyValueStore::GetInt;
  using KeyValueStore::GetString;
  bool HasKey(std::string_view key) const override { return target_.HasKey(key); }
  std::optional<int> GetInt(std::string_view key) const override { return target_.GetInt(key); }
  std::optional<std::string> GetString(std::string_view key) const override { return target_.GetString(key); }
  void SetInt(std::string_view key, int value) override { target_.SetInt(key, value); }
  void SetString(std::string_view key, std::string_view value) override { target_.SetString(key, value); }
  void DeleteKey(std::string_view key) override { target_.DeleteKey(key); }

 private:
  engine::KeyValueStore& target_;
};

}  // namespace Common::testing
