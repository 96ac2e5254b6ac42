#pragma once
// The device identifier: 128 random bits as 32 lowercase hex characters, made
// on first run and kept in <dataDir>/device-id. It is a credential: nothing
// here writes it (or a rejected file's content) to the log.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace engine {

class DeviceId {
 public:
  // A source of 32 random bits per call, like std::random_device.
  using Source = std::function<std::uint32_t()>;

  // The identifier kept in dataDir, or a new one (from source, std::random_device
  // when empty) saved there when the file is missing or malformed; a malformed
  // file is kept aside. With an empty or unwritable dataDir the new identifier
  // lasts for this run only (logged).
  static std::string LoadOrCreate(const std::filesystem::path& dataDir, Log& log,
                                  const Source& source = {});
  // A new identifier from source (std::random_device when empty).
  static std::string Generate(const Source& source = {});
  // Whether text is exactly 32 lowercase hex characters.
  static bool IsWellFormed(std::string_view text);
};

}  // namespace engine
