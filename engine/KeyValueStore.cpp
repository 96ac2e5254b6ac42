#include "engine/KeyValueStore.h"

namespace engine {

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  return GetInt(key).value_or(fallback);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  std::optional<std::string> value = GetString(key);
  return value ? std::move(*value) : std::string(fallback);
}

}  // namespace engine
