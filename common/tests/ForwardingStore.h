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
  void SetInt(std::string_view key, int value) override {
    if (!RefusesWrites()) target_.SetInt(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    if (!RefusesWrites()) target_.SetString(key, value);
  }
  void DeleteKey(std::string_view key) override {
    if (!RefusesWrites()) target_.DeleteKey(key);
  }

 protected:
  // A batch here is a batch of the target's.
  bool BeginBatch() override {
    batch_.emplace(target_.BeginTransaction());
    return true;
  }
  bool CommitBatch() override {
    const bool committed = batch_ && batch_->Commit();
    batch_.reset();
    return committed;
  }
  // Ending the target's part uncommitted undoes it there.
  void RollbackBatch() override { batch_.reset(); }
  // The target logs its own problems.
  void LogError(std::string_view) const override {}

 private:
  engine::KeyValueStore& target_;
  std::optional<engine::KeyValueStore::Transaction> batch_;
};

}  // namespace Common::testing
