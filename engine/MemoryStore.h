#pragma once
// A key-value store held in memory: for tests, and the fallback when the
// device's store file cannot be used. Same type rules as the SQLite store.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace engine {

class MemoryStore : public KeyValueStore {
 public:
  // Wrong-type reads are reported to log.
  explicit MemoryStore(Log& log) : log_(log) {}

  using KeyValueStore::GetInt;
  using KeyValueStore::GetString;
  // Whether any value is stored under the key.
  bool HasKey(std::string_view key) const override;
  // The integer under the key; nullopt when absent or a string (logged).
  std::optional<int> GetInt(std::string_view key) const override;
  // The string under the key; nullopt when absent or an integer (logged).
  std::optional<std::string> GetString(std::string_view key) const override;
  // Stores an integer, replacing any value.
  void SetInt(std::string_view key, int value) override;
  // Stores a string, replacing any value.
  void SetString(std::string_view key, std::string_view value) override;
  // Removes the key if present.
  void DeleteKey(std::string_view key) override;

 protected:
  // Starts noting the values the batch changes, to go back to if it is undone.
  bool BeginBatch() override;
  // Forgets the noted values.
  bool CommitBatch() override;
  // Puts the noted values back.
  void RollbackBatch() override;
  // Writes to the store's log.
  void LogError(std::string_view text) const override { log_.Error(text); }

 private:
  using Value = std::variant<int, std::string>;
  // The stored value under the key, or null.
  const Value* Find(std::string_view key) const;
  // Inserts or replaces the value under the key.
  void Put(std::string_view key, Value value);
  // Notes the key's value before the open batch first changes it.
  void NoteBeforeChange(std::string_view key);

  std::map<std::string, Value, std::less<>> values_;
  // While a batch is open: the value each key it changed had when it began
  // (nullopt: absent). Only what changes is copied, not the whole store.
  std::optional<std::map<std::string, std::optional<Value>, std::less<>>> beforeBatch_;
  Log& log_;
};

}  // namespace engine
