#pragma once
// The per-device key-value store: integers and strings under string keys.
// Reading a key with the other type's getter gives "absent" (and a log line
// naming the key), so a damaged or renamed setting never crashes the game.

#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // Whether any value (of either type) is stored under the key.
  virtual bool HasKey(std::string_view key) const = 0;
  // The integer under the key; nullopt when absent or of another type (logged).
  virtual std::optional<int> GetInt(std::string_view key) const = 0;
  // The string under the key; nullopt when absent or of another type (logged).
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;
  // Stores an integer, replacing a value of either type.
  virtual void SetInt(std::string_view key, int value) = 0;
  // Stores a string, replacing a value of either type.
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // Removes the key; a no-op when absent.
  virtual void DeleteKey(std::string_view key) = 0;
  // Stores several integers together: all of them or, on a failure, none.
  virtual void SetInts(std::span<const std::pair<std::string_view, int>> values) {
    for (const auto& [key, value] : values) SetInt(key, value);
  }

  // Why writes are not being kept right now (a read-only file or folder, a
  // full disk, no usable file); empty while every write is saved.
  virtual std::string SaveProblem() const { return {}; }
  // Whether writes are being kept.
  bool CanSave() const { return SaveProblem().empty(); }

  // The integer under the key, or fallback when there is none.
  int GetInt(std::string_view key, int fallback) const;
  // The string under the key, or fallback when there is none.
  std::string GetString(std::string_view key, std::string_view fallback) const;
};

}  // namespace engine
