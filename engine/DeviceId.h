#pragma once
// The device identifier: 128 random bits as 32 lowercase hex characters, made
// on first run and kept in two places, <dataDir>/device-id and the device's
// store, so that either restores the other: a missing or malformed file is
// written again from the store (a malformed one kept aside first), a store
// without it takes the file's. A file that cannot be read this run (no
// permission, an I/O error) is not damage: it is left as it is, and the run
// plays offline rather than log in as someone new. It is a credential:
// nothing here writes it (or a rejected file's content) to the log.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace engine {

class DeviceId {
 public:
  // A source of 32 random bits per call, like std::random_device.
  using Source = std::function<std::uint32_t()>;

  // The key of the store's copy.
  static constexpr const char* StoreKey = "DeviceIdKey";

  // The device's identity for a run.
  struct Identity {
    // The identifier; empty when it could not be read this run.
    std::string id;
    // Why it could not be read (the run plays offline); empty when it was.
    std::string unreadable;
  };

  // The identifier kept in dataDir and the store, restored from one to the
  // other as the note at the top says, or a new one (from source,
  // std::random_device when empty) kept in both when neither has it. With an
  // empty or unwritable dataDir the identifier lasts for this run only (logged).
  static Identity LoadOrCreate(const std::filesystem::path& dataDir, KeyValueStore& store, Log& log,
                               const Source& source = {});
  // A new identifier from source (std::random_device when empty).
  static std::string Generate(const Source& source = {});
  // Whether text is exactly 32 lowercase hex characters.
  static bool IsWellFormed(std::string_view text);
};

}  // namespace engine
